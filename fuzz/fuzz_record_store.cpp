// The analytics record store's data file over untrusted bytes: loaded at
// close, written back, and loaded again to the same records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "analytics/sdk/record_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024 * 1024) return 0;
  static const std::string path = "/tmp/velmora-fuzz-records-" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::deque<std::string> first;
  {
    analytics_sdk::RecordStore store("", path);
    store.Add("{\"added\":1}");
    store.Close();  // loads the file in front of the queue, then writes the queue back
    first = store.QueuedRecords();
  }
  analytics_sdk::RecordStore again("", path);
  again.Close();
  if (again.QueuedRecords() != first) std::abort();
  ::unlink(path.c_str());
  return 0;
}
