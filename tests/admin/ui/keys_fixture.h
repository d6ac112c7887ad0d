#pragma once
// The page "API-Keys" on FakeAdminContext against the stand-in alarm API: the program's HTTP
// client posting to it, boxes and questions answered through the hooks, modal dialogs through
// QApplication::activeModalWidget().

#include "admin/db/dm1.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/keys/api_keys_page.h"
#include "admin/ui/net/net_http_client.h"
#include "admin/ui/settings/admin_settings.h"
#include "common/alarmapi/api_key_prefix.h"
#include "tests/admin/ui/sql_rows.h"
#include "tests/admin/ui/when_modal.h"
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/support/fake_admin_context.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

// A key of the built prefix whose customer number is kdnr (six characters): prefix, "-", kdnr,
// then tail.
inline QString test_key(const QString& kdnr, const QString& tail = QStringLiteral("abcdefgh")) {
    return api_key_prefix() + QLatin1Char('-') + kdnr + tail;
}

class KeysFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context_.valid());
        ASSERT_TRUE(api_.isRunning());
        settings_.traffic.url = api_.url();
        settings_.traffic.ssl = true;
        context_.set_settings(&settings_);
        context_.dm().qry_api_keys.open();
        context_.dm().qry_api_websocket.open();
        set_message_box_hook([this](TBoxKind kind, const QString&, const QString& text) {
            boxes_ << text;
            error_boxes_ += kind == TBoxKind::Error ? 1 : 0;
        });
        set_question_hook([this](TBoxKind, const QString&, const QString& text) {
            questions_ << text;
            return answer_;
        });
        page_ = std::make_unique<TApiKeysPage>(context_, post(), nullptr);
    }
    void TearDown() override {
        set_message_box_hook({});
        set_question_hook({});
    }

    // The program's HTTP client as the shell binds it.
    TApiPost post() {
        return [this](const QString& url, const QByteArray& body) {
            urls_ << url;
            const TNetHTTPClient::TResult reply = client_.post_json(url, body);
            return TApiPostResult{reply.ok, reply.body, reply.error};
        };
    }

    QStringList rows(const QString& statement) { return sql_rows(context_.dm(), statement); }
    void exec(const QString& statement) {
        QSqlQuery query(QSqlDatabase::database(context_.dm().connection_name()));
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }

    // The bodies the stand-in received, in order.
    QStringList bodies() const {
        QStringList out;
        for (const QJsonObject& request : api_.requests())
            out << request.value(QStringLiteral("body")).toString();
        return out;
    }

    // No log line holds a key whole.
    void expect_no_key_logged(const QStringList& keys) const {
        for (const QString& line : context_.logged())
            for (const QString& key : keys)
                EXPECT_FALSE(line.contains(key)) << line.toStdString();
    }

    FakeAdminContext context_;
    TAdminSettings settings_;
    AlarmApiStandIn api_{QStringLiteral("success")};
    TNetHTTPClient client_{TProxySettings{}, [this](const QString& line) { context_.admin_log(line); }};
    std::unique_ptr<TApiKeysPage> page_;
    QStringList boxes_;
    int error_boxes_ = 0;
    QStringList questions_;
    bool answer_ = true;
    QStringList urls_;
};
