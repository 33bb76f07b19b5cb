#pragma once
// The application object with the program's default error handler, and the per-language font.
#include "framework/mRouterSubscriptions.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// An exception that reaches the event loop is logged and shown in a message box (its text
// translated when it is one of the program's own), and the program carries on.
class TvApplication : public QApplication
{
    Q_OBJECT
public:
    TvApplication(int& argc, char** argv);
    bool notify(QObject* AReceiver, QEvent* AEvent) override;

    // The default handler itself: logs and shows what was caught. Usable by anything that catches.
    static void HandleException(std::exception_ptr AError);
};

// The program's title: the main window's caption, and the title of every message that speaks for
// the program as a whole (a question of a page, an error the default handler shows). The
// application name stays "VeltranaDMS", the name its settings and files go by.
QString ApplicationTitle();

// Wraps a handler so that what it throws goes to the default handler instead of unwinding through
// Qt's signal machinery; the wrapper takes the signal's arguments the handler takes.
template <class F>
auto Guarded(F AHandler)
{
    return [handler = std::move(AHandler)](
               auto&&... AArgs) -> std::enable_if_t<std::is_invocable_v<const F&, decltype(AArgs)...>> {
        try {
            handler(std::forward<decltype(AArgs)>(AArgs)...);
        } catch (...) {
            TvApplication::HandleException(std::current_exception());
        }
    };
}

// The same, and on a failure ARestore first puts the screen back as the stored state has it (a
// toggle the person pressed goes back up), so the person is told once about a change not made.
template <class F, class R> auto Guarded(F AHandler, R ARestore)
{
    return [handler = std::move(AHandler), restore = std::move(ARestore)](
               auto&&... AArgs) -> std::enable_if_t<std::is_invocable_v<const F&, decltype(AArgs)...>> {
        try {
            handler(std::forward<decltype(AArgs)>(AArgs)...);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            try {
                restore();
            } catch (...) {
            }
            TvApplication::HandleException(error);
        }
    };
}

// Applies the interface language's font to the application and every open window now and on every
// language change: Korean and Chinese take their Noto Sans CJK face, the others DejaVu Sans. It
// follows the culture the windows are shown in, which the preferences' culture box switches before
// the setting.
class TvApplicationFont
{
public:
    TvApplicationFont();
    ~TvApplicationFont();
    TvApplicationFont(const TvApplicationFont&) = delete;
    TvApplicationFont& operator=(const TvApplicationFont&) = delete;

    static void Apply();

private:
    TRouterSubscriptions FSubscriptions;
    QMetaObject::Connection FCultureConnection;
};
