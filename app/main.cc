// Tamberlo: writes a folder's contents list as plain text for a CD cover.
#include "app/cover_start.h"
#include "app/start_up.h"
#include "platform/gui/application.h"
#include "ui/main_form.h"

int main(int argc, char** argv) {
  tamberlo::TApplication app(argc, argv);
  tamberlo::SetUpApplication(app);
  if (const auto listing = tamberlo::CoverWindowAsked(app.arguments()))
    return tamberlo::RunCoverWindow(*listing);
  tamberlo::CreateWindows();
  tamberlo::MainForm->show();
  const int exit_code = app.exec();
  tamberlo::DestroyWindows();
  return exit_code;
}
