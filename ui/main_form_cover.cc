// The cover window over the listing as the pane holds it now.
#include "cover_window/cover_form.h"
#include "cover_window/cover_listing.h"
#include "platform/gui/folder_field.h"
#include "ui/main_form.h"

namespace tamberlo {

std::string TMainForm::CoverFolder() const {
  // The folder the listing came from, which the field may no longer name.
  // Before any scan, the field's folder, unless the field still holds its
  // prompt, which names no folder.
  if (!listed_folder_.empty()) return listed_folder_;
  if (HoldsFolder(edtFolderName->text())) return edtFolderName->Folder().toStdString();
  return {};
}

void TMainForm::CoverDisc1Click() {
  if (!CoverForm) CoverForm = new TCoverForm(seams_.cover, this);
  CoverForm->SetListing(ListingOfPane(*Memo1, CoverFolder()), Scanning());
  CoverForm->show();
  CoverForm->raise();
  CoverForm->activateWindow();
}

void TMainForm::CoverScanEnded() {
  if (CoverForm) CoverForm->ScanFinished(ListingOfPane(*Memo1, CoverFolder()));
}

}  // namespace tamberlo
