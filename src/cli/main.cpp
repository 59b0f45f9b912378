// velloran-cli: the command-line front end over the same core as the viewer.
#include <cstdio>

int main(int, char **) {
  std::fputs("usage: velloran-cli COMMAND FILE [options]\n", stderr);
  return 2;
}
