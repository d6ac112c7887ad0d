#pragma once
// What the alarm-API client sends besides a request's fields and what an update reply offered:
// the fax of the following group alarms, the file list of the following update requests and the
// download list. Guarded: the owner fills them while a request in another thread reads them.

#include "common/alarmapi/bvhttp_request_json.h"
#include "common/update/update_file.h"

#include <QList>
#include <QString>

#include <mutex>

class TBVHTTP_FileLists {
public:
    // The fax of the following group alarms (sent as "pdf_filename", "pdf_filedata").
    void insertFaxFile(const QString& filename, const QString& filedata_base64);
    // The file list of the following update requests.
    void insertUpdateFile(const QString& filename, const QString& version, int channel);
    void clearUpdateFileList();
    // The files update replies offered.
    QList<TUpdateFile> downloadList() const;
    void clearDownloadFileList();
    void add_downloads(const QList<TUpdateFile>& files);
    // The fax and the file list for one request.
    TBVHTTP_Attachments attachments() const;

private:
    mutable std::mutex mutex_;
    QString fax_filename_;
    QString fax_data_;
    QList<TUpdateFile> update_files_;
    QList<TUpdateFile> download_list_;
};
