/*
 * Provides the dialog shared by the key imports: a key field, a check button, and run_check, which
 * derived dialogs tailor through request_url, key_exists, store and progress. Typing enables the
 * button only for keys of valid syntax. A check posts "getgroups", rejects a customer number that
 * is already stored, stores a valid key, and closes the dialog once a store was attempted.
 */
#include "admin/ui/keys/key_check_dialog.h"

#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/keys/api_requests.h"
#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/api_key_prefix.h"
#include "common/text/delphi_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

TKeyCheckDialog::TKeyCheckDialog(TAdminContext& context, TApiPost post, const TTexts& texts, QWidget* parent)
    : QDialog(parent), context_(context), post_(std::move(post)), texts_(texts) {
    setWindowTitle(texts_.caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(texts_.label, this);
    layout->addWidget(label);
    edt_apikey = new QLineEdit(this);
    edt_apikey->setObjectName(QStringLiteral("edt_apikey"));
    label->setBuddy(edt_apikey);
    layout->addWidget(edt_apikey);
    check_button_ = new QPushButton(texts_.button_text, this);
    check_button_->setObjectName(texts_.button_name);
    // Stays disabled until the field's text passes the syntax check in edt_apikeyChange.
    check_button_->setEnabled(false);
    layout->addWidget(check_button_);
    connect(edt_apikey, &QLineEdit::textChanged, this, [this] { edt_apikeyChange(); });
    connect(check_button_, &QPushButton::clicked, this, [this] { run_check(); });
}

void TKeyCheckDialog::edt_apikeyChange() {
    check_button_->setEnabled(api_key_syntax_ok(edt_apikey->text()));
}

void TKeyCheckDialog::run_check() {
    // The trimmed text is checked again because run_check is also reached directly through the
    // derived dialogs' click handlers.
    const QString key = delphi_trim(edt_apikey->text());
    if (!api_key_syntax_ok(key))
        return;
    // Disabled during the request so a second click cannot start another check; it is enabled
    // again after the result is shown.
    check_button_->setEnabled(false);
    progress(0);
    const QString url = request_url();
    progress(5);
    // A failed request gives a reply whose Fis_valid is false, so it ends in the invalid-key
    // message unless the customer number is already stored.
    const TApiReply reply = api_request(context_, post_, url, QStringLiteral("getgroups"), key);
    progress(50);
    const QString kdnr = customer_number(key);
    bool close = false;
    try {
        // The duplicate check comes first, so an already stored customer number is reported even
        // when the reply is valid.
        if (key_exists(kdnr)) {
            show_message_box(this, TBoxKind::Error,
                             QStringLiteral("Ein %1 für die Kundennummer").arg(texts_.noun) + kLineBreak +
                                 kdnr + kLineBreak + QStringLiteral("ist schon vorhanden!"));
        } else if (reply.json.Fis_valid) {
            if (!store(key, kdnr, reply.json))
                show_message_box(this, TBoxKind::Error,
                                 QStringLiteral("Der %1 konnte nicht gespeichert werden!").arg(texts_.noun));
            // The dialog closes after a store attempt even when storing failed and its message was
            // shown.
            close = true;
        } else {
            show_message_box(this, TBoxKind::Error,
                             QStringLiteral("Der eingegebene %1 ist ungültig!").arg(texts_.noun));
        }
    } catch (const std::exception& e) {
        // The look-up of the customer number failed: nothing is stored, the dialog stays open.
        context_.admin_log(QStringLiteral("!!! Error: [%1]").arg(QString::fromUtf8(e.what())));
    }
    progress(100);
    // After the bar reached 100, -1 hides it again.
    progress(-1);
    check_button_->setEnabled(true);
    if (close)
        accept();
}
