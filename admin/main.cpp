// BVWinsAdmin: the administration program. Shows the splash while the main window starts up,
// then the main window until it is closed.
#include "admin/ui/base/qt_texts.h"
#include "admin/ui/base/wheel_focus.h"
#include "admin/ui/shell/frm_admin.h"
#include "admin/ui/shell/splash_form.h"
#include "common/http/curl_global.h"

#include <QApplication>
#include <QStyleFactory>

#include <memory>

int main(int argc, char** argv) {
    // Before any thread starts; ends after the last one.
    const TCurlGlobal curl;
    QApplication app(argc, argv);
    // The flat look of the program's pages.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // Before the first window: its lists and buttons are made with these.
    load_qt_german_texts(app);
    install_wheel_focus_rule(app);

    auto splash = std::make_unique<TFormSplash>();
    splash->show();
    QApplication::processEvents();

    Tfrm_admin window(nullptr, splash.get());
    splash.reset();
    window.show();
    return QApplication::exec();
}
