// Markup built from an in-memory skin archive, so that Include reaches the
// other files: the input is up to four files separated by zero bytes,
// stored as "a.xml", "b.xml", "res/c.xml" and "d.png"; "a.xml" is built into
// a window host, laid out and poked with input and a timer tick.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/stored_7z.h"
#include "skinui/controls/sequence_controls.h"
#include "skinui/skin_builder.h"
#include "skinui/skin_resources.h"
#include "skinui/window_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  static const char* const kNames[] = {"a.xml", "b.xml", "res/c.xml", "d.png"};
  std::vector<FuzzSupport::NamedFile> files;
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t from = 0;
  for (const char* name : kNames) {
    const size_t end = std::min(input.find('\0', from), input.size());
    files.emplace_back(name, input.substr(from, end - from));
    if (end == input.size()) break;
    from = end + 1;
  }
  const std::string archive = FuzzSupport::StoredSevenZip(files);
  SkinUI::CSkinResources::Reset();
  SkinUI::CSkinResources::SetArchiveFromMemory(reinterpret_cast<const uint8_t*>(archive.data()), archive.size());

  SkinUI::CWindowHostUI host;
  host.Init(nullptr);
  SkinUI::CSequenceControlsCallback callback;
  SkinUI::CSkinBuilder builder;
  std::unique_ptr<SkinUI::CControlUI> root = builder.Create(L"a.xml", L"", &callback, &host);
  if (root) {
    host.AttachDialog(std::move(root));
    host.SetClientSize(SkinUI::SkinSize{300, 200});
    host.LayoutIfNeeded();
    host.OnMouseMove(SkinUI::SkinPoint{10, 10});
    host.OnLButtonDown(SkinUI::SkinPoint{10, 10});
    host.OnLButtonUp(SkinUI::SkinPoint{10, 10});
    if (!host.Timers().empty()) host.OnNativeTimer(host.Timers().front().nativeId);
  }
  SkinUI::CSkinResources::Reset();
  return 0;
}
