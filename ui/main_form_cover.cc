// The cover window over the listing as the pane holds it now.
#include "cover_window/cover_form.h"
#include "cover_window/cover_listing.h"
#include "platform/gui/folder_field.h"
#include "ui/main_form.h"

namespace tamberlo {

void TMainForm::CoverDisc1Click() {
  if (!CoverForm) CoverForm = new TCoverForm(this);
  // Titled after the folder the listing came from, which the field may no
  // longer name; before any scan, after the field's folder.
  const std::string folder =
      listed_folder_.empty() ? edtFolderName->Folder().toStdString() : listed_folder_;
  CoverForm->SetListing(ListingOfPane(*Memo1, folder), SearchThread != nullptr);
  CoverForm->show();
  CoverForm->raise();
  CoverForm->activateWindow();
}

}  // namespace tamberlo
