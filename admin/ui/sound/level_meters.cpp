/*
 * Drives one level meter per card from the page's named controls. A click on a check box either
 * asks that card's meter to stop and re-enables the card's device list, or frees the old meter,
 * starts a new one on the list's current device and locks the list. A meter's level reaches its
 * gauge through a queued call into this object's thread. Its log text goes to the log from the
 * meter's own thread.
 */
#include "admin/ui/sound/level_meters.h"

#include "admin/ui/base/admin_context.h"
#include "admin/ui/sound/level_meter.h"
#include "common/adminlog/writelogdir.h"
#include "common/platform/tsan_annotations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QWidget>

#include <stdexcept>

namespace {

// A missing control throws logic_error with its name, so a page built without, for example,
// "chb_gain2" fails at construction, not at the first click.
template <class W> W* control(QWidget* page, const QString& name) {
    auto* widget = page->findChild<W*>(name);
    if (!widget)
        throw std::logic_error("level meters: no control " + name.toStdString());
    return widget;
}

} // namespace

TLevelMeters::TLevelMeters(TAdminContext& context, QWidget* page) : QObject(page), context_(context) {
    setObjectName(QStringLiteral("level_meters"));
    for (int k = 0; k < 4; ++k) {
        const auto i = std::size_t(k);
        cmb_soundcard_[i] = control<QComboBox>(page, QStringLiteral("cmb_soundcard%1").arg(k));
        chb_gain_[i] = control<QCheckBox>(page, QStringLiteral("chb_gain%1").arg(k));
        gauge_soundcard_[i] = control<QProgressBar>(page, QStringLiteral("gauge_soundcard%1").arg(k));
        gauge_soundcard_[i]->setVisible(k == 0);
        // k is captured by value, so each box reports its own card.
        connect(chb_gain_[i], &QCheckBox::clicked, this, [this, k] { chb_gainClick(k); });
    }
}

TLevelMeters::~TLevelMeters() {
    stop_all();
}

void TLevelMeters::chb_gainClick(int card) {
    const auto i = std::size_t(card);
    std::unique_ptr<TLevelMeter>& slot = recordingthread_[i];
    if (!chb_gain_[i]->isChecked()) {
        // The stopped meter stays in its slot, so the click returns without waiting for its
        // thread.
        if (slot)
            slot->request_stop();
        gauge_soundcard_[i]->hide();
        cmb_soundcard_[i]->setEnabled(true);
        return;
    }
    gauge_soundcard_[i]->show();
    cmb_soundcard_[i]->setEnabled(false);
    // The meter this one replaces has been asked to stop: it ends before the slot is reused.
    slot.reset();
    slot = std::make_unique<TLevelMeter>(
        QStringLiteral("RecordingThread_%1").arg(card), cmb_soundcard_[i]->currentIndex(),
        context_.program_dir(), &TLevelMeters::recording_logging, [this, card](int value) {
            // GainChange runs in the meter's thread. The queued call carries the value into this
            // object's thread before any widget is touched. It captures this, which holds because
            // the destructor's stop_all frees every meter first.
            QMetaObject::invokeMethod(this,
                                      bv_handed_over([this, card, value] { soundcard_gain(card, value); }),
                                      Qt::QueuedConnection);
        });
    slot->start();
}

void TLevelMeters::soundcard_gain(int card, int value) {
    gauge_soundcard_[std::size_t(card)]->setValue(value);
}

void TLevelMeters::recording_logging(const QString& text) {
    writelogdir(text);
}

void TLevelMeters::stop_all() {
    // All are asked first, so that they end side by side.
    for (const std::unique_ptr<TLevelMeter>& meter : recordingthread_)
        if (meter)
            meter->request_stop();
    // Each reset waits for its meter's thread, which was already asked to stop in the first pass.
    for (std::unique_ptr<TLevelMeter>& meter : recordingthread_)
        meter.reset();
}

// The pointer stays valid only while the slot keeps this meter; the next check of the card's box
// frees it.
TRecordingThread* TLevelMeters::recordingthread(int card) const {
    const std::unique_ptr<TLevelMeter>& meter = recordingthread_[std::size_t(card)];
    return meter ? &meter->recorder() : nullptr;
}
