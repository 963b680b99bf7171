// The program the signature tests sign: it leaves "<its path>.ran" behind,
// so a test can tell whether it ever ran, and reports success the way a
// package does.
#include <cstdio>
#include <string>

int main(int, char** argv) {
  const std::string marker = std::string(argv[0]) + ".ran";
  if (std::FILE* file = std::fopen(marker.c_str(), "wb")) std::fclose(file);
  std::printf("State=Success\n");
  return 0;
}
