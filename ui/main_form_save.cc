// Saving and copying the Listing: the file and the clipboard get the same
// bytes, every line followed by CR LF.
#include <QFile>

#include "platform/core/strings.h"
#include "platform/core/text_file.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/save_dialog.h"
#include "ui/main_form.h"

namespace tamberlo {

void TMainForm::Button2Click() {
  if (!SaveDialog1->Execute()) return;
  const std::string path = QFile::encodeName(SaveDialog1->FileName).toStdString();

  // The first failing operation raises; the file is then closed as it stands
  // (what reached it stays) and the error goes to the default handler.
  TTextFile file;
  RaiseInOutError(file.Rewrite(path));
  const std::size_t count = Memo1->Count();
  for (std::size_t i = 0; i < count; ++i) {
    RaiseInOutError(file.Write(Memo1->Line(i)));
    RaiseInOutError(file.Write(kLineBreak));
  }
  RaiseInOutError(file.Close());
}

void TMainForm::BitBtn4Click() {
  Memo1->SelectAll();
  Memo1->CopyToClipboard();
}

}  // namespace tamberlo
