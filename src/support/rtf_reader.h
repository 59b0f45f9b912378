// The RTF reader and its document model, which live in support/rtf/.
#pragma once

#include "support/rtf/reader.h"
