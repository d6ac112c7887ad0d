/*
 * Each tick first walks the push list from its end. For each entry whose recording exists and is
 * no longer open, it finds the noted recording of the same name, queues an apiPushAudioFile
 * request carrying that recording's API key, and removes the push entry. It then walks the
 * recordings' list from its end and drops each entry older than kKeepSeconds, deleting the file
 * unless it is still open. The recordings' list is always locked inside the push list's locked()
 * callback, never the other way round.
 */
#include "service/forwarding/audio_files_push.h"

#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/audio/file_in_use.h"
#include "service/core/alarms/audio_file_list.h"
#include "service/core/alarms/audio_push_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString recording_path(const QString& dir, const QString& name) {
    return dir + name + QStringLiteral(".wav");
}

} // namespace

void TAudioFilesPush::tmr_audio_files_pushTimer() {
    const auto s = ctx_.settings();
    push_complete_files(s->soundcards.dir, ctx_.debug_level());
    delete_old_files(s->soundcards.dir);
}

void TAudioFilesPush::push_complete_files(const QString& dir, int level) {
    pushes_.locked([&](std::vector<TAudioPushObject>& pushes) {
        if (level > 0 && !pushes.empty())
            ctx_.writelog(QStringLiteral("AudioPushList.Count [%1]").arg(pushes.size()));
        // The walk goes backwards so that erasing index i leaves the indexes still to visit
        // unchanged.
        for (int i = int(pushes.size()) - 1; i >= 0; --i) {
            // The entry is copied because it is still read after the erase below.
            const TAudioPushObject push = pushes[std::size_t(i)];
            if (level > 3)
                ctx_.writelog(
                    QStringLiteral("audiopush [%1][%2]").arg(push.Feventid, dir + push.Faudiofilename));
            const QString path = recording_path(dir, push.Faudiofilename);
            // A file that does not exist yet keeps its push entry for a later tick.
            if (!QFileInfo::exists(path))
                continue;
            if (file_in_use(path)) {
                ctx_.writelog(QStringLiteral("noch in Bearbeitung"));
                continue;
            }
            ctx_.writelog(QStringLiteral("ok, weiterverarbeiten..."));
            files_.locked([&](std::vector<TAudioFileObject>& files) {
                if (level > 1)
                    ctx_.writelog(QStringLiteral("AudioFileList.Count [%1]").arg(files.size()));
                // Newest first. The loop breaks after the first name match, so a push entry yields
                // at most one request; an entry with no matching recording stays in the list.
                for (auto f = files.rbegin(); f != files.rend(); ++f) {
                    ctx_.writelog(
                        QStringLiteral("check [%1]<=>[%2]").arg(f->Faudiofilename, push.Faudiofilename));
                    if (f->Faudiofilename != push.Faudiofilename)
                        continue;
                    if (level > 0)
                        ctx_.writelog(QStringLiteral("pushe Daten [%1]").arg(path));
                    auto item = std::make_unique<TBVHTTP_QueueObject>();
                    item->Faction = apiPushAudioFile;
                    item->Feventid = push.Feventid;
                    item->Fapi_key = f->Fapikey;
                    item->Faudiofile = path;
                    item->Fversion = ctx_.file_version();
                    ctx_.queues().BVHTTP_Queue.enqueue(std::move(item));
                    if (level > 0)
                        ctx_.writelog(QStringLiteral("AudioPushList.Delete(i) [%1]").arg(i));
                    pushes.erase(pushes.begin() + i);
                    break;
                }
            });
        }
    });
}

void TAudioFilesPush::delete_old_files(const QString& dir) {
    const QDateTime now = ctx_.now();
    files_.locked([&](std::vector<TAudioFileObject>& files) {
        for (int i = int(files.size()) - 1; i >= 0; --i) {
            const TAudioFileObject& f = files[std::size_t(i)];
            // Integer division truncates: an entry 180.9 s old counts as 180 and stays, while one
            // 181 s old is removed.
            if (f.Fdate.msecsTo(now) / 1000 <= kKeepSeconds)
                continue;
            const QString path = recording_path(dir, f.Faudiofilename);
            // A file still open would lose its recording: it stays for the age clean-up.
            if (file_in_use(path)) {
                ctx_.writelog(
                    QStringLiteral("!! AudioFileList, Datei in Bearbeitung, nicht gelöscht [%1]").arg(path));
            } else {
                ctx_.writelog(QStringLiteral("AudioFileList, lösche Datei [%1]").arg(path));
                QFile::remove(path);
            }
            // The entry leaves the list whether or not its file was deleted, so each entry is
            // judged only once.
            files.erase(files.begin() + i);
        }
    });
}
