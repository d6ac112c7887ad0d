// What the forwarding steps are served with: text processing, and a coordinate reader per use
// logging at the service's current level.
#include "service/core/pipeline_context.h"
#include "service/host/pipeline_steps.h"
#include "service/intake/geo/geo_class.h"

namespace {

// Each lookup builds a fresh reader, so no coordinate state carries from one text to the next;
// logging captures ctx by reference, so the context must outlive the reader.
TGEOClass coordinate_reader(TPipelineContext& ctx) {
    TGEOClass geo;
    geo.setLogging([&ctx](const QString& text) { ctx.writelog(text); });
    geo.setLogging_Level(ctx.debug_level());
    return geo;
}

// A failed parse gives the default result; latitude and longitude are read only after a successful
// one.
TCoordinateFind found_by(const TGEOClass& geo, bool found) {
    if (!found)
        return {};
    return {true, geo.get_latitude(), geo.get_longitude()};
}

} // namespace

// Only these three hooks are replaced and every other member of service_hooks passes through
// unchanged; ctx and textverarbeitung are captured by reference and must outlive the returned
// hooks.
TForwardingHooks pipeline_forwarding_hooks(TPipelineContext& ctx, TTextverarbeitung& textverarbeitung,
                                           TForwardingHooks service_hooks) {
    service_hooks.textverarbeitung_get_nachricht = [&textverarbeitung](const QString& nachricht,
                                                                       int configid) {
        return textverarbeitung.textverarbeitung_get_nachricht(nachricht, configid);
    };
    service_hooks.coordinates_from_text = [&ctx](const QString& text) {
        TGEOClass geo = coordinate_reader(ctx);
        return found_by(geo, geo.set_text(text));
    };
    service_hooks.coordinates_from_gk = [&ctx](const QString& x, const QString& y) {
        TGEOClass geo = coordinate_reader(ctx);
        return found_by(geo, geo.set_gk(x, y));
    };
    return service_hooks;
}
