// The system URL service on a plain worker thread: the download joins COM
// for the thread itself, as the service needs (the engine's worker never
// does), and leaves it again.
#include <gtest/gtest.h>
#include <objbase.h>

#include <thread>

#include "platform/url_download.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scratch_folder.h"

namespace {

// Asks COM, while the service reports progress, whether the thread has joined it.
class ComWitness : public Platform::UrlDownloadStatus {
 public:
  Platform::UrlResult OnProgress(uint32_t, uint32_t, uint32_t, const wchar_t*) override {
    const HRESULT join = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(join)) ::CoUninitialize();
    if (join == S_OK) outsideCom = true;  // S_FALSE: the thread had joined already
    ++reports;
    return Platform::kUrlOk;
  }
  bool outsideCom = false;
  int reports = 0;
};

TEST(UrlDownloadTest, TheDownloadingThreadIsInComWhileTheServiceRuns) {
  LoopbackHttpServer server;
  server.AddFile("/package", std::string(64 * 1024, 'v'));
  ScratchFolder folder;
  ComWitness witness;
  Platform::UrlResult result = Platform::kUrlFailed;
  std::thread worker([&] {
    const std::string url = server.Url("/package");
    result = Platform::DownloadUrlToFile(std::wstring(url.begin(), url.end()), (folder.Path() / "package").wstring(),
                                         &witness);
  });
  worker.join();
  EXPECT_EQ(result, Platform::kUrlOk);
  EXPECT_GT(witness.reports, 0);
  EXPECT_FALSE(witness.outsideCom);
}

}  // namespace
