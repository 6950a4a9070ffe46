// The cover window over the listing as the pane holds it now.
#include "cover_window/cover_form.h"
#include "cover_window/cover_listing.h"
#include "platform/gui/folder_field.h"
#include "ui/main_form.h"

namespace tamberlo {

void TMainForm::CoverDisc1Click() {
  if (!CoverForm) CoverForm = new TCoverForm(this);
  // Until a folder is chosen the field holds its prompt, which names no folder.
  const std::string folder =
      HoldsFolder(edtFolderName->text()) ? edtFolderName->Folder().toStdString() : std::string();
  CoverForm->SetListing(ListingOfPane(*Memo1, folder), SearchThread != nullptr);
  CoverForm->show();
  CoverForm->raise();
  CoverForm->activateWindow();
}

}  // namespace tamberlo
