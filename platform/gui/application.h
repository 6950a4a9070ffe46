// The application object: title, the default error handler and the message
// boxes of the class library, over QApplication.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

#include "platform/core/scoped_hook.h"

namespace tamberlo {

/// One message box as the program asked for it; what tests observe.
struct ShownMessage {
  enum class Kind { Message, Error };
  Kind kind;
  QString title;
  QString text;
};

using ShownMessageObserver = std::function<void(const ShownMessage&)>;

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  QString Title() const { return title_; }
  void SetTitle(const QString& title);

  /// The default error handler: the error's message, with a full stop added
  /// when its last character sorts after ".", in a box titled with Title(),
  /// error icon, one OK button. The program goes on.
  void ShowException(const std::exception& error);

  /// Last resort for an error escaping an event that did not come through RunHandler.
  bool notify(QObject* receiver, QEvent* event) override;

  /// Set while a ScopedMessageObserver lives.
  const ShownMessageObserver& MessageObserver() const { return observer_; }

  /// The system's default beep, as a control refusing a key gives it.
  void Beep();

 private:
  friend class ScopedMessageObserver;
  friend class ScopedBeepObserver;

  QString title_ = QStringLiteral("Tamberlo");
  ShownMessageObserver observer_;
  std::function<void()> beep_observer_;
};

/// While it lives, message boxes are handed to the observer instead of
/// being shown (tests); then the observer before it comes back.
class ScopedMessageObserver : ScopedHook<ShownMessageObserver> {
 public:
  explicit ScopedMessageObserver(ShownMessageObserver observer);
};

/// While it lives, Beep() calls the observer instead of sounding (tests);
/// then the observer before it comes back.
class ScopedBeepObserver : ScopedHook<std::function<void()>> {
 public:
  explicit ScopedBeepObserver(std::function<void()> observer);
};

/// The one application object.
TApplication* Application();

/// The text the default error handler shows for a message.
QString ErrorBoxText(const QString& message);

/// Modal to the application, no icon, one OK button, titled with the application title.
void ShowMessage(const QString& text);

/// Runs an event handler as the event loop does: an error that escapes the
/// outermost handler goes to the default error handler; one that escapes a
/// handler nested in another (a check box set from code) passes on outward.
/// For a handler that is not called from inside Qt.
void RunHandler(const std::function<void()>& handler);

/// The rule for every handler that Qt calls (a control's signal, a menu
/// item, a key or focus event), which an error must not unwind through: an
/// outermost handler runs as RunHandler runs it; a nested handler's error is
/// held until the code that set the control off takes it back with
/// RethrowHeldError(). One nobody takes back is shown when the outermost
/// handler ends, unless that handler ends by an error of its own: then that
/// error alone is shown and the held one is dropped, one box per action.
void RunHandlerInsideQt(const std::function<void()>& handler);

/// Rethrows, once, the error a nested handler left with RunHandlerInsideQt.
void RethrowHeldError();

/// Put around a local event loop that a handler runs (a dialog that leaves
/// the other windows usable): handlers that the user starts meanwhile count
/// as outermost, so their errors are shown at once, not when the loop ends.
class LocalEventLoopScope {
 public:
  LocalEventLoopScope();
  ~LocalEventLoopScope();
  LocalEventLoopScope(const LocalEventLoopScope&) = delete;
  LocalEventLoopScope& operator=(const LocalEventLoopScope&) = delete;

 private:
  int saved_depth_;
  std::exception_ptr saved_error_;
};

}  // namespace tamberlo
