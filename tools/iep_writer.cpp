#include "iep_writer.h"
