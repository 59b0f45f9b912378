// velloran-mkiep: writes fixture procedure files.
//   velloran-mkiep sample OUT              the bundled Polish sample (examples/sample.iep)
//   velloran-mkiep big OUT N [flat|mixed] [SEED] [DOC_MIB]
//       a procedure of N items (one flat group with "flat"); DOC_MIB documents of 1 MiB
//   velloran-mkiep comments OUT FILE...
//       one case for each file, the file's bytes (RTF or plain text) as its comment; the
//       first file's bytes are also the notes
//   velloran-mkiep deep OUT DEPTH    a chain of items DEPTH levels deep
//   velloran-mkiep longtext OUT MIB  an item whose text is MIB mebibytes long
//   velloran-mkiep links OUT N LINKS N items, each linking LINKS others by identifier
//   velloran-mkiep document OUT MIB
//       one case carrying a text document of MIB mebibytes (for extraction benchmarks)
//       each are spread over the items, written one at a time from one shared buffer
//   velloran-mkiep header OUT N      a header property list of N distinct names
//   velloran-mkiep longline OUT MIB  one tree line of MIB mebibytes (a file of about 1/1000)
//   velloran-mkiep lines OUT N [LEN] a tree text of N lines of LEN characters (empty lines)
//   velloran-mkiep password OUT MIB  a password block that inflates to MIB mebibytes
#include "iep_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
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
      int count = std::atoi(argv[3]);
      int docs = argc > 6 ? std::atoi(argv[6]) : 0;
      std::shared_ptr<const std::string> doc;
      if (docs > 0) {
        // Incompressible bytes kept as stored deflate blocks: fast to make, 1 MiB each.
        std::string raw(1 << 20, '\0');
        uint32_t s = seed;
        for (char &c : raw) {
          s = s * 1664525u + 1013904223u;
          c = static_cast<char>(s >> 24);
        }
        doc = std::make_shared<const std::string>(Zlib(raw, 0));
      }
      WriteIepFile(BigProcedure(count, flat, seed, doc, docs > 0 ? std::max(1, count / docs) : 0),
                   argv[2]);
      return 0;
    }
    if (cmd == "comments" && argc >= 4) {
      std::vector<std::pair<std::string, std::string>> comments;
      for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[i]);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        comments.emplace_back(std::filesystem::path(argv[i]).stem().string(), std::move(bytes));
      }
      WriteIepFile(CommentsProcedure(comments), argv[2]);
      return 0;
    }
    if (cmd == "deep" && argc == 4) {
      WriteIepFile(DeepProcedure(std::atoi(argv[3])), argv[2]);
      return 0;
    }
    if (cmd == "longtext" && argc == 4) {
      WriteIepFile(LongTextProcedure(std::strtoull(argv[3], nullptr, 10) << 20), argv[2]);
      return 0;
    }
    if (cmd == "links" && argc == 5) {
      WriteIepFile(LinkedProcedure(std::atoi(argv[3]), std::atoi(argv[4])), argv[2]);
      return 0;
    }
    if (cmd == "document" && argc == 4) {
      WriteIepFile(OneDocumentProcedure(std::strtoull(argv[3], nullptr, 10) << 20), argv[2]);
      return 0;
    }
    if (cmd == "header" && argc == 4) {
      WriteIepFile(ManyNamesHeader(std::atoi(argv[3])), argv[2]);
      return 0;
    }
    if (cmd == "longline" && argc == 4) {
      WriteIepFile(LongLineTree(std::strtoull(argv[3], nullptr, 10) << 20), argv[2]);
      return 0;
    }
    if (cmd == "lines" && (argc == 4 || argc == 5)) {
      const size_t length = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 0;
      WriteIepFile(ManyLinesTree(std::strtoull(argv[3], nullptr, 10), length), argv[2]);
      return 0;
    }
    if (cmd == "password" && argc == 4) {
      WriteIepFile(LongPassword(std::strtoull(argv[3], nullptr, 10) << 20), argv[2]);
      return 0;
    }
    std::fputs("usage: velloran-mkiep sample OUT | big OUT N [flat|mixed] [SEED] [DOC_MIB]"
               " | comments OUT FILE... | document OUT MIB | header OUT N | longline OUT MIB"
               " | lines OUT N [LEN] | password OUT MIB | deep OUT DEPTH | longtext OUT MIB"
               " | links OUT N LINKS\n",
               stderr);
    return 2;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "velloran-mkiep: %s\n", e.what());
    return 1;
  }
}
