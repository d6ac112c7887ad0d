#pragma once
// The program files' versions on the page "Info" and their updates through the alarm API: the
// background check at start (count in the status bar), the manual check of "Update-Check" with
// its downloads into <program dir>temp/ and the install of the archives (around the services
// they belong to), and the self-update through the outside updater BVUpdater.

#include "admin/ui/base/api_post.h"
#include "common/update/update_file.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class TAdminContext;
class TBVHTTP_RequestObject;
class TFormDownloadSplash;
struct TBVHTTP_Settings;

class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    // lv_update: the version list ("Datei", "Version"); statbar_panel0: the status bar's first
    // panel; post: the program's HTTP client.
    TUpdateCheck(TAdminContext& context, TApiPost post, QTreeWidget* lv_update, QLabel* statbar_panel0,
                 QObject* parent = nullptr);
    ~TUpdateCheck() override;

    // The state image of a row of lv_update (item data of column 0): 0 current, 1 update offered.
    static constexpr int kStateRole = Qt::UserRole + 1;

    QList<TUpdateFile> updatefileList;
    QList<TUpdateFile> downloadfileList;
    bool update_available = false;
    bool bvwinsadmin_update_available = false;
    bool bvmonitord_available = false;

    void read_versions();
    void update_check();
    // The background check's end (in the main thread): the count of offers in the status bar.
    void update_check_BVHTTPThreadOnTerminate(const TBVHTTP_RequestObject& client);
    void show_update_count(int count);
    void btn_update_checkClick(QPushButton* button);
    void read_localfiles();
    void add_missing_files();
    bool updatefile_exists(const QString& name) const;
    bool request_updatefiles();
    void mark_update_rows();
    bool download(const QString& url, const QString& name, const QString& hash);
    // The names of the archives whose download failed (they are not installed).
    QStringList download_all();
    void do_extract_filelist();
    bool extract_with_service(const QString& service, const QString& archive);
    void unzip(const QString& name);
    // Fetches the administration program's archive and the updater's, unpacks the updater's,
    // starts <program dir>BVUpdater detached and ends the process with exit code 0.
    [[noreturn]] void start_self_update();

    // Where the requests go: [traffic] url when set, else the build's primary host over https.
    QString api_url() const;
    // The background check's client settings from the program's settings.
    TBVHTTP_Settings client_settings() const;

signals:
    // The background check ended; count offers (also shown in the status bar).
    void update_check_finished(int count);

private:
    QString temp_dir() const;
    void log(const QString& line) const;

    TAdminContext& context_;
    TApiPost post_;
    QTreeWidget* lv_update_;
    QLabel* statbar_panel0_;
    QPointer<TBVHTTP_RequestObject> bv_httpthread_; // the background check under way; frees itself
    TFormDownloadSplash* frm_downloadsplash_ = nullptr;
};
