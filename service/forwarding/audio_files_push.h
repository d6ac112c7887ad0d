#pragma once
// One tick of the recordings' timer (every 1500 ms, main thread): uploads of noted recordings
// whose file is complete go to the alarm API as "setfile" requests, and every noted recording is
// deleted once it was noted more than 180 s ago. Locks in one order only: the push list, then
// the recordings' list, then the request queue.
//
// A recording that is still being written (file_in_use) is neither uploaded nor deleted: its
// push entry waits; a noted entry that falls due meanwhile leaves the list with one "!! " line and
// its file stays for the maintenance clean-up, which removes recordings by their age.

#include <QString>

class TPipelineContext;
class TAudioFileList;
class TAudioPushList;

class TAudioFilesPush {
public:
    static constexpr int kKeepSeconds = 180;

    TAudioFilesPush(TPipelineContext& ctx, TAudioFileList& files, TAudioPushList& pushes)
        : ctx_(ctx), files_(files), pushes_(pushes) {}

    void tmr_audio_files_pushTimer();

private:
    void push_complete_files(const QString& dir, int level);
    void delete_old_files(const QString& dir);

    TPipelineContext& ctx_;
    TAudioFileList& files_;
    TAudioPushList& pushes_;
};
