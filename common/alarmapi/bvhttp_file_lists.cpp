/*
 * Each method holds the one mutex for its whole access, so readers get copies of the lists as they
 * stood at that moment.
 */
#include "common/alarmapi/bvhttp_file_lists.h"

// Replaces any earlier fax; only one is held at a time.
void TBVHTTP_FileLists::insertFaxFile(const QString& filename, const QString& filedata_base64) {
    std::lock_guard lock(mutex_);
    fax_filename_ = filename;
    fax_data_ = filedata_base64;
}

// The entry is built before locking so the lock covers only the append.
void TBVHTTP_FileLists::insertUpdateFile(const QString& filename, const QString& version, int channel) {
    TUpdateFile file;
    file.FileName = filename;
    file.FileVersion = version;
    file.Channel = channel;
    std::lock_guard lock(mutex_);
    update_files_.append(file);
}

void TBVHTTP_FileLists::clearUpdateFileList() {
    std::lock_guard lock(mutex_);
    update_files_.clear();
}

QList<TUpdateFile> TBVHTTP_FileLists::downloadList() const {
    std::lock_guard lock(mutex_);
    return download_list_;
}

void TBVHTTP_FileLists::clearDownloadFileList() {
    std::lock_guard lock(mutex_);
    download_list_.clear();
}

// Appends as given: duplicates stay until clearDownloadFileList.
void TBVHTTP_FileLists::add_downloads(const QList<TUpdateFile>& files) {
    std::lock_guard lock(mutex_);
    download_list_ += files;
}

// The fax and the file list are copied under one lock, so a request never pairs them from
// different moments.
TBVHTTP_Attachments TBVHTTP_FileLists::attachments() const {
    TBVHTTP_Attachments attachments;
    std::lock_guard lock(mutex_);
    attachments.fax_filename = fax_filename_;
    attachments.fax_data = fax_data_;
    attachments.update_files = update_files_;
    return attachments;
}
