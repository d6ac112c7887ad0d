/*
 * Builds the sound-card settings page: four groups, one per card, each with a device list,
 * checkboxes for automatic recording and level display, a green level gauge and a threshold slider
 * with its label, followed by a group holding the retention and free-space lists. The checkboxes
 * and lists are stored through the base page's bindings by object name. load and save also move
 * each slider to and from the card's gain, and move the device list's index to the card's id. The
 * threshold label is rewritten on every slider change and after load.
 */
#include "admin/ui/settings/sound_page.h"

#include "admin/ui/settings/admin_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QSlider>

namespace {

// Retention choices are three runs of number texts joined in ascending order; cmb_sound_days is
// bound as an int, so each entry must be a plain number.
QStringList record_days() {
    return number_texts(1, 30) + number_texts(35, 60, 5) + number_texts(70, 120, 10);
}

// Free-space choices, likewise four ascending runs of number texts bound as an int to
// soundcards.freespace.
QStringList free_space() {
    return number_texts(5, 30) + number_texts(35, 60, 5) + number_texts(70, 200, 10) +
           number_texts(250, 500, 50);
}

} // namespace

TSoundPage::TSoundPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("page_sound"));
    // k is 0-based in object names (cmb_soundcard0 to cmb_soundcard3) and in cards[k], while the
    // group captions count from 1.
    for (int k = 0; k < 4; ++k) {
        QGroupBox* g = group(QStringLiteral("Soundkarte %1").arg(k + 1));
        // The cast relies on group() giving the box a QFormLayout; the addRow calls for the gauge
        // and slider below need it.
        auto* form = static_cast<QFormLayout*>(g->layout());
        // The device list is created empty; the window fills it from the audio inputs after the
        // settings are read.
        cmb_soundcard[k] = list(g, QStringLiteral("cmb_soundcard%1").arg(k), QStringLiteral("Gerät"), {});
        check(g, QStringLiteral("chb_soundcard%1_record").arg(k), QStringLiteral("automatische Aufnahme"));
        check(g, QStringLiteral("chb_gain%1").arg(k), QStringLiteral("Pegelanzeige"));
        gauge_soundcard[k] = new QProgressBar(g);
        gauge_soundcard[k]->setObjectName(QStringLiteral("gauge_soundcard%1").arg(k));
        gauge_soundcard[k]->setRange(0, 100);
        gauge_soundcard[k]->setTextVisible(false);
        // The gauge's bar is drawn in the palette's Highlight role, so setting that role to (0,
        // 255, 0) makes the bar lime.
        QPalette lime = gauge_soundcard[k]->palette();
        lime.setColor(QPalette::Highlight, QColor(0, 255, 0));
        gauge_soundcard[k]->setPalette(lime);
        form->addRow(gauge_soundcard[k]);
        trackbar_soundcard[k] = new QSlider(Qt::Horizontal, g);
        trackbar_soundcard[k]->setObjectName(QStringLiteral("trackbar_soundcard%1").arg(k));
        trackbar_soundcard[k]->setRange(0, 100);
        trackbar_soundcard[k]->setTickInterval(10);
        trackbar_soundcard[k]->setTickPosition(QSlider::TicksAbove);
        stext_soundcard_pegel[k] = new QLabel(g);
        stext_soundcard_pegel[k]->setObjectName(QStringLiteral("stext_soundcard%1_pegel").arg(k));
        form->addRow(stext_soundcard_pegel[k], trackbar_soundcard[k]);
        // k is captured by value so that each slider updates only its own card's label.
        connect(trackbar_soundcard[k], &QSlider::valueChanged, this,
                [this, k] { show_soundcard_threshold(k); });
        bind_bool(QStringLiteral("chb_soundcard%1_record").arg(k),
                  [k](TAdminSettings& s) -> bool& { return s.soundcards.cards[k].record; });
    }
    QGroupBox* options = group(QStringLiteral("Aufnahme-Optionen"));
    list(options, QStringLiteral("cmb_sound_days"), QStringLiteral("Aufbewahrungsdauer (Tage)"),
         record_days());
    list(options, QStringLiteral("cmb_sound_freespace"), QStringLiteral("min. freier Plattenplatz (GB)"),
         free_space());
    bind_int(
        QStringLiteral("cmb_sound_days"), [](TAdminSettings& s) -> int& { return s.soundcards.days; }, 30);
    bind_int(
        QStringLiteral("cmb_sound_freespace"),
        [](TAdminSettings& s) -> int& { return s.soundcards.freespace; }, 10);
}

void TSoundPage::load(const TAdminSettings& settings) {
    TSettingsPage::load(settings);
    for (int k = 0; k < 4; ++k) {
        // QSlider emits valueChanged only when the value actually changes, so the label is
        // refreshed explicitly, e.g. when the stored gain equals the slider's current value.
        trackbar_soundcard[k]->setValue(settings.soundcards.cards[k].gain);
        show_soundcard_threshold(k);
    }
}

void TSoundPage::save(TAdminSettings& settings) {
    TSettingsPage::save(settings);
    for (int k = 0; k < 4; ++k) {
        TSoundcardData& card = settings.soundcards.cards[k];
        // The gain stored is the slider position, always within 0 to 100.
        card.gain = trackbar_soundcard[k]->value();
        // A list without devices leaves the stored device as it was.
        if (cmb_soundcard[k]->currentIndex() >= 0)
            card.id = cmb_soundcard[k]->currentIndex();
    }
}

// card must be 0 to 3; std::array's operator[] does not check the bounds.
void TSoundPage::show_soundcard_threshold(int card) {
    stext_soundcard_pegel[card]->setText(
        QStringLiteral("Aufnahme-Schwelle (%1%)").arg(trackbar_soundcard[card]->value()));
}
