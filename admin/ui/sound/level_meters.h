#pragma once
// The level meters of the page "Soundkarten": per card k = 0 … 3 the check box "Pegelanzeige"
// (chb_gain<k>) starts a meter on the device chosen in cmb_soundcard<k> and shows its level in
// gauge_soundcard<k>; unchecking asks the meter to stop without waiting. The main window holds one
// slot per card (recordingthread0 … recordingthread3); a stopped meter stays in its slot until
// the box is checked again, when it is waited for and freed before the new one takes the slot, or
// until the window closes (stop_all).

#include <QObject>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QWidget;
class TAdminContext;
class TLevelMeter;
class TRecordingThread;

class TLevelMeters : public QObject {
    Q_OBJECT
public:
    // Takes the page's controls by their names and wires the check boxes. The gauge of card 0
    // shows before its meter ever ran, the others only while theirs runs.
    TLevelMeters(TAdminContext& context, QWidget* page);
    ~TLevelMeters() override;

    // "Pegelanzeige" of card k clicked: starts or stops its meter by the box's state.
    void chb_gainClick(int card);
    // A meter's GainChange, in the main thread: the card's gauge shows the level.
    void soundcard_gain(int card, int value);
    // A meter's Logging, in the meter's thread: the text goes to the administration log unchanged.
    static void recording_logging(const QString& text);
    // Every meter in a slot is stopped, waited for and freed (the window closes).
    void stop_all();

    // The recorder in the card's slot, running or stopped; nullptr when the slot is empty.
    TRecordingThread* recordingthread(int card) const;

private:
    TAdminContext& context_;
    std::array<QComboBox*, 4> cmb_soundcard_{};
    std::array<QCheckBox*, 4> chb_gain_{};
    std::array<QProgressBar*, 4> gauge_soundcard_{};
    std::array<std::unique_ptr<TLevelMeter>, 4> recordingthread_;
};
