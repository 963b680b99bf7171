// bench-ui-paint [REPAINTS]: times full repaints of the 600x400 main window
// into the software canvas (after one warm-up paint, as a running window
// has), at scale 1 and 2, and the whole `skin-dump --png` run for the same
// window (process start to PNG written). Prints median, 10th and 90th
// percentile in milliseconds. The goal for a full repaint is under 4 ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skinui/controls/sequence_controls.h"
#include "skinui/paint/canvas.h"
#include "skinui/skin_builder.h"
#include "skinui/skin_resources.h"
#include "skinui/window_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) { return samples[static_cast<size_t>(q * (samples.size() - 1))]; };
  std::printf("%-34s median %7.3f ms  p10 %7.3f  p90 %7.3f  (n=%zu)\n", what, at(0.5), at(0.1), at(0.9),
              samples.size());
}

std::vector<double> TimeRepaints(SkinUI::CWindowHostUI& host, double scale, int repaints) {
  SkinUI::CCanvas canvas(static_cast<int>(600 * scale), static_cast<int>(400 * scale));
  const SkinUI::SkinRect all{0, 0, 600, 400};
  host.Paint(canvas, all, scale);  // warm-up: images decoded, text rasterised once
  std::vector<double> samples;
  for (int i = 0; i < repaints; ++i) {
    const auto start = Clock::now();
    host.Paint(canvas, all, scale);
    samples.push_back(Milliseconds(Clock::now() - start));
  }
  return samples;
}

std::string Folder(const char* argv0) {
  std::string path = argv0;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  const int repaints = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  if (!SkinUI::CSkinResources::OpenArchiveFromModuleResource(SkinUI::kSkinArchiveResourceId)) {
    std::fprintf(stderr, "bench-ui-paint: no skin archive\n");
    return 1;
  }
  SkinUI::CWindowHostUI host;
  host.Init(nullptr);
  SkinUI::CSequenceControlsCallback callback;
  SkinUI::CSkinBuilder builder;
  std::unique_ptr<SkinUI::CControlUI> root = builder.Create(L"mainWnd.xml", L"", &callback, &host);
  if (!root) return 1;
  host.AttachDialog(std::move(root));
  host.SetClientSize(SkinUI::SkinSize{600, 400});
  host.NeedUpdate();

  Print("full repaint 600x400, scale 1", TimeRepaints(host, 1.0, repaints));
  Print("full repaint 1200x800, scale 2", TimeRepaints(host, 2.0, repaints / 3));

  const std::string command = Folder(argv[0]) + "/skin-dump --png /tmp/bench-ui-paint.png mainWnd.xml";
  std::vector<double> runs;
  for (int i = 0; i < 10; ++i) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    runs.push_back(Milliseconds(Clock::now() - start));
    if (status != 0) {
      std::fprintf(stderr, "bench-ui-paint: %s failed\n", command.c_str());
      return 1;
    }
  }
  unlink("/tmp/bench-ui-paint.png");
  Print("skin-dump --png mainWnd.xml", runs);
  return 0;
}
