/*
 * Collects the refusal wording from the loaded language table, with built-in Chinese texts for a
 * running product and an invalid path.
 */
#include "ui/refusal_texts.h"

#include "skinui/language/language_table.h"
#include "ui/main_wnd.h"
#include "ui/window_texts.h"

InstallFlow::RefusalTexts WindowRefusalTexts() {
  InstallFlow::RefusalTexts texts;
  texts.productRunning = WindowText(kTextProductRunning, kRunningProductText);
  texts.invalidPath = WindowText(kTextInvalidPath, L"无效路径");
  texts.lowDiskSpace = Utils::DiskSpaceText();  // the loaded language's text 104
  return texts;
}
