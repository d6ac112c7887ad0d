/*
 * Builds closures that the dispatcher's branches use to pick a step by the item's content. Each
 * closure takes ownership of its callbacks and returns whatever the chosen step returns. An empty
 * log callback only suppresses the trace lines.
 */
#include "service/host/dispatch/branch_steps.h"
#include "common/text/delphi_text.h"

std::function<bool(TFMS_QueueObject&)>
fms_branch(TLogCallback log, std::function<bool(const TFMS_QueueObject&)> search_issi,
           std::function<bool(const TFMS_QueueObject&)> search_kennung) {
    return [log = std::move(log), search_issi = std::move(search_issi),
            search_kennung = std::move(search_kennung)](TFMS_QueueObject& item) {
        // An ISSI made only of blanks counts as absent, so the item is searched by its identifier
        // instead.
        if (!delphi_trim(item.Fissi).isEmpty()) {
            if (log)
                log(QStringLiteral("nutze ISSI [%1]").arg(item.Fissi));
            return search_issi(item);
        }
        return search_kennung(item);
    };
}

std::function<bool(TSDS_QueueObject&)>
sds_branch(TLogCallback log, std::function<bool(const TSDS_QueueObject&)> search,
           std::function<bool()> texterkennung_aktiv,
           std::function<bool(const TSDS_QueueObject&)> texterkennung) {
    return [log = std::move(log), search = std::move(search), aktiv = std::move(texterkennung_aktiv),
            texterkennung = std::move(texterkennung)](TSDS_QueueObject& item) {
        // Text recognition runs only after the search succeeds; a failed search fails the item. An
        // empty texterkennung_aktiv counts as switched off.
        if (!search(item))
            return false;
        if (!aktiv || !aktiv())
            return true;
        if (item.Fservice != QLatin1String("13")) {
            if (log)
                log(QStringLiteral("starte Texterkennung"));
            return texterkennung(item);
        }
        if (log)
            log(QStringLiteral("keine Texterkennung für Status"));
        return true;
    };
}

std::function<bool(TSDS_API_QueueObject&)>
sds_api_branch(std::function<bool(const TSDS_API_QueueObject&)> status_to_api,
               std::function<bool(const TSDS_API_QueueObject&)> sds_to_api) {
    return [status_to_api = std::move(status_to_api),
            sds_to_api = std::move(sds_to_api)](TSDS_API_QueueObject& item) {
        // Only Ftyp 1 goes to the status forwarding; 0 and any other value go to the text
        // forwarding.
        return item.Ftyp == 1 ? status_to_api(item) : sds_to_api(item);
    };
}
