// bench-resume-after-kill [SIZE_MIB]: what a download killed half way costs.
// For each libcurl engine: the loopback server (8 MiB/s per connection)
// serves a package of SIZE_MIB (48 by default); bench-download-engine runs
// with a resume folder and is killed (SIGKILL) once half the package has
// been sent; a second run takes it up at full speed. Prints the bytes the
// server sent over both runs as a ratio of the package size (1.0 would be
// perfect; a run from byte 0 again would be 1.5).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/loopback_http_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/spawned_child.h"

int main(int argc, char** argv) {
  const int64_t size = (argc > 1 ? std::atoll(argv[1]) : 48) * 1048576;
  const std::string driver = (std::filesystem::path(argv[0]).parent_path() / "bench-download-engine").string();
  std::string body(static_cast<size_t>(size), '\0');
  uint32_t state = 12345;
  for (char& c : body) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  int status = 0;
  for (const char* type : {"1", "3"}) {
    LoopbackHttpServer server;
    ScratchFolder resume, out;
    const std::string path = "/pkg/nodigest/pkg.exe";
    server.AddFile(path, body);
    LoopbackHttpServer::Faults slow;
    slow.bytesPerSecond = 8 * 1048576;
    server.SetFaults(path, slow);
    const std::vector<std::string> args = {type, server.Url(path), (out / "pkg.exe").string(), resume.Path().string()};
    {
      SpawnedChild first(driver, args);
      if (!first.Started() || !server.WaitForBodyBytes(path, size / 2, std::chrono::seconds(120))) {
        std::fprintf(stderr, "engine %s: the first run did not get half way\n", type);
        return 1;
      }
      first.Kill();
    }
    const int64_t atKill = server.BodyBytesSent(path);
    server.SetFaults(path, LoopbackHttpServer::Faults());
    SpawnedChild second(driver, args);
    const int code = second.Started() ? second.Wait() : -1;
    const int64_t sent = server.BodyBytesSent(path);
    std::printf("engine %s: killed at %.1f %%, then resumed: %lld bytes sent for %lld (ratio %.3f)%s\n", type,
                100.0 * static_cast<double>(atKill) / static_cast<double>(size), static_cast<long long>(sent),
                static_cast<long long>(size), static_cast<double>(sent) / static_cast<double>(size),
                code == 0 ? "" : " -- the second run failed");
    if (code != 0) status = 1;
  }
  return status;
}
