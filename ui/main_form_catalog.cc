// The catalogue window, and the scanned folder or image added to it.
#include "catalog_window/catalog_form.h"
#include "cover_window/cover_listing.h"
#include "platform/gui/controls.h"
#include "platform/gui/list_box.h"
#include "platform/gui/pane/memo.h"
#include "ui/main_form.h"

namespace tamberlo {

void TMainForm::Catalog1Click() {
  if (!CatalogForm) {
    CatalogFormSeams seams = seams_.catalog;
    // A catalogued disc's cover is listed as this window would list it now.
    seams.listing_choice = [this] { return ListingChoice{OptionsOfControls(), ListBox1->Text()}; };
    CatalogForm = new TCatalogForm(std::move(seams), this);
  }
  CatalogForm->show();
  CatalogForm->raise();
  CatalogForm->activateWindow();
}

// The source is read again, with sizes and times, under the name the
// listing's header shows (or its cover's title, when it has no header).
void TMainForm::AddToCatalog1Click() {
  if (listed_source_.empty() || Scanning()) return;
  Catalog1Click();
  CatalogForm->AddSource(listed_source_, ListingOfPane(*Memo1, CoverFolder()).title);
}

void TMainForm::ShowCatalogState(bool scanning) {
  AddToCatalog1->setEnabled(!listed_source_.empty() && !scanning);
}

}  // namespace tamberlo
