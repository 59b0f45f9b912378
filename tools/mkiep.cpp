// velloran-mkiep: writes fixture procedure files.
//   velloran-mkiep sample OUT              the bundled Polish sample (examples/sample.iep)
//   velloran-mkiep big OUT N [flat] [SEED] a procedure of N items (one flat group with "flat")
#include "iep_writer.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char **argv) {
  using namespace velloran::fixture;
  try {
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "sample" && argc == 3) {
      WriteIepFile(SampleProcedure(), argv[2]);
      return 0;
    }
    if (cmd == "big" && argc >= 4) {
      bool flat = argc > 4 && std::string(argv[4]) == "flat";
      uint32_t seed = argc > 5 ? static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10)) : 1;
      WriteIepFile(BigProcedure(std::atoi(argv[3]), flat, seed), argv[2]);
      return 0;
    }
    std::fputs("usage: velloran-mkiep sample OUT | big OUT N [flat|mixed] [SEED]\n", stderr);
    return 2;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "velloran-mkiep: %s\n", e.what());
    return 1;
  }
}
