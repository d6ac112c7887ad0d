#pragma once

#include "admin/ui/settings/settings_page.h"

#include <array>

class QComboBox;
class QLabel;
class QProgressBar;
class QSlider;

// "Soundkarten": the four sound cards (device, automatic recording, level meter, threshold) and the
// recording options.
class TSoundPage : public TSettingsPage {
    Q_OBJECT
public:
    TSoundPage(TAdminContext& context, QWidget* parent);
    void load(const TAdminSettings& settings) override;
    void save(TAdminSettings& settings) override;

    // The card's label reads "Aufnahme-Schwelle (<threshold>%)".
    void show_soundcard_threshold(int card);

    std::array<QComboBox*, 4> cmb_soundcard{};
    std::array<QSlider*, 4> trackbar_soundcard{};
    std::array<QLabel*, 4> stext_soundcard_pegel{};
    std::array<QProgressBar*, 4> gauge_soundcard{};
};
