// The cover window over the listing as the pane holds it now.
#include "cover_window/cover_form.h"
#include "cover_window/cover_listing.h"
#include "platform/gui/folder_field.h"
#include "ui/main_form.h"

namespace tamberlo {

void TMainForm::CoverDisc1Click() {
  if (!CoverForm) CoverForm = new TCoverForm(this);
  // Titled after the folder the listing came from, which the field may no
  // longer name. Before any scan, after the field's folder, unless the field
  // still holds its prompt, which names no folder.
  std::string folder = listed_folder_;
  if (folder.empty() && HoldsFolder(edtFolderName->text()))
    folder = edtFolderName->Folder().toStdString();
  CoverForm->SetListing(ListingOfPane(*Memo1, folder), SearchThread != nullptr);
  CoverForm->show();
  CoverForm->raise();
  CoverForm->activateWindow();
}

}  // namespace tamberlo
