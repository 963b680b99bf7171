#include "ui/refusal_texts.h"

#include "skinui/language/language_table.h"
#include "ui/main_wnd.h"

InstallFlow::RefusalTexts WindowRefusalTexts() {
  InstallFlow::RefusalTexts texts;
  texts.productRunning = kRunningProductText;
  texts.invalidPath = L"无效路径";
  texts.lowDiskSpace = Utils::DiskSpaceText();  // the loaded language's text 104
  return texts;
}
