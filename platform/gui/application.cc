#include "platform/gui/application.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <utility>

namespace tamberlo {

namespace {

// How many handlers are running, one inside the other; only the GUI thread
// runs handlers, so plain variables do.
int handler_depth = 0;
// An error a nested handler left inside Qt, waiting to be taken back.
std::exception_ptr held_error;

struct DepthGuard {
  DepthGuard() { ++handler_depth; }
  ~DepthGuard() { --handler_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

void ShowBox(ShownMessage::Kind kind, const QString& text) {
  TApplication* app = Application();
  const ShownMessage message{kind, app->Title(), text};
  if (app->MessageObserver()) {
    app->MessageObserver()(message);
    return;
  }
  QMessageBox box(kind == ShownMessage::Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  message.title, message.text, QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void ShowHeldError(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& shown) {
    Application()->ShowException(shown);
  }
}

// The class library's own texts (dialog buttons, the file dialog, the edit
// fields' context menus) in Russian whatever the user's locale, like the
// program's own texts and like the platform the program was made for; and
// numbers, sizes and dates worded in Russian too.
void InstallRussianTranslation(QApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallRussianTranslation(*this);
}

TApplication::~TApplication() = default;

void TApplication::SetTitle(const QString& title) { title_ = title; }

void TApplication::ShowException(const std::exception& error) {
  ShowBox(ShownMessage::Kind::Error, ErrorBoxText(QString::fromUtf8(error.what())));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
    return false;
  }
}


void TApplication::Beep() {
  if (beep_observer_)
    beep_observer_();
  else
    QApplication::beep();
}

ScopedMessageObserver::ScopedMessageObserver(ShownMessageObserver observer)
    : ScopedHook(Application()->observer_, std::move(observer)) {}

ScopedBeepObserver::ScopedBeepObserver(std::function<void()> observer)
    : ScopedHook(Application()->beep_observer_, std::move(observer)) {}

TApplication* Application() {
  return qobject_cast<TApplication*>(QCoreApplication::instance());
}

QString ErrorBoxText(const QString& message) {
  // The comparison is by byte, as the class library makes it on its narrow
  // strings: any non-ASCII last character ends in a byte above ".".
  const QByteArray bytes = message.toUtf8();
  if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) > '.')
    return message + QLatin1Char('.');
  return message;
}

void ShowMessage(const QString& text) { ShowBox(ShownMessage::Kind::Message, text); }

void RunHandler(const std::function<void()>& handler) {
  if (!handler) return;
  if (handler_depth > 0) {
    DepthGuard nested;
    handler();
    return;
  }
  std::exception_ptr escaped;
  {
    DepthGuard outermost;
    try {
      handler();
    } catch (const std::exception&) {
      escaped = std::current_exception();
    }
  }
  // A held error nobody took back still has to be shown, but only once, and
  // the box opens with no handler running so that its own events count as
  // outermost again. The handler's own error wins: one box per action.
  std::exception_ptr held = std::exchange(held_error, nullptr);
  if (escaped)
    ShowHeldError(std::move(escaped));
  else if (held)
    ShowHeldError(std::move(held));
}

void RunHandlerInsideQt(const std::function<void()>& handler) {
  if (handler_depth == 0) {
    RunHandler(handler);
    return;
  }
  try {
    RunHandler(handler);
  } catch (...) {
    if (!held_error) held_error = std::current_exception();
  }
}

void RethrowHeldError() {
  if (held_error) std::rethrow_exception(std::exchange(held_error, nullptr));
}

LocalEventLoopScope::LocalEventLoopScope()
    : saved_depth_(std::exchange(handler_depth, 0)),
      saved_error_(std::exchange(held_error, nullptr)) {}

LocalEventLoopScope::~LocalEventLoopScope() {
  handler_depth = saved_depth_;
  held_error = std::move(saved_error_);
}

}  // namespace tamberlo
