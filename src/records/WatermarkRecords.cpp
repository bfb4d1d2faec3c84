/*
 * Converts watermark content modes to and from their text form, clamps a style into its allowed
 * ranges, builds the style's second line, and reads and writes the watermark JSON records. Reading
 * takes the raw numbers and falls back to the default-constructed style member by member.
 * normalized() is a separate step, which the client applies before saving. A settings reply wraps
 * the style in a strictly read "settings" member, and a names reply carries a list of name items
 * plus an optional active id.
 */
#include "WatermarkRecords.h"

#include "DateFormatters.h"
#include "Text.h"

#include <cmath>

namespace quillory {

using namespace Qt::StringLiterals;

// Each enumerator has its own text; the trailing return covers a value outside the enum, which
// goes out as "date".
QString toText(WatermarkContentMode mode) {
    switch (mode) {
    case WatermarkContentMode::None:
        return u"none"_s;
    case WatermarkContentMode::Date:
        return u"date"_s;
    case WatermarkContentMode::Datetime:
        return u"datetime"_s;
    case WatermarkContentMode::Custom:
        return u"custom"_s;
    }
    return u"date"_s;
}

// Matching is exact and case-sensitive, so "Custom" or an empty string reads as Date; "date"
// itself needs no test because it is the fallback.
WatermarkContentMode contentModeFromText(const QString &text) {
    if (text == "none"_L1)
        return WatermarkContentMode::None;
    if (text == "datetime"_L1)
        return WatermarkContentMode::Datetime;
    if (text == "custom"_L1)
        return WatermarkContentMode::Custom;
    return WatermarkContentMode::Date;
}

// std::round already rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v) {
    return std::round(v);
}

WatermarkSettings WatermarkSettings::normalized() const {
    WatermarkSettings n = *this;

    double d = roundHalfAway(density);
    // The comparison is negated so that NaN, which fails every comparison, also lands on 0; for
    // example 55.5 becomes 56, -3 becomes 0 and 140 is capped to 100.
    if (!(d >= 0))
        d = 0;
    n.density = std::min(d, 100.0);

    const double t = roundHalfAway(titleSize);
    // NaN and anything under 12 become 12, and the cap is 40: 9.6 rounds to 10 and becomes 12,
    // while 41 becomes 40.
    n.titleSize = std::min(t >= 12 ? t : 12.0, 40.0);

    // Opacity is clamped to 0.05..0.7 and rounded to whole percent: 0.243 becomes 24.3, rounds to
    // 24 and is stored as 0.24; NaN or anything below 0.05 becomes 5, that is 0.05.
    const double o = opacity >= 0.05 ? std::min(opacity, 0.7) * 100 : 5.0;
    n.opacity = roundHalfAway(o) / 100;

    const double a = roundHalfAway(angle);
    // Same clamping shape as the title size, bounded to -45..45; NaN becomes -45.
    n.angle = std::min(a >= -45 ? a : -45.0, 45.0);

    // Only upper-cased; the colour text is not otherwise checked.
    n.color = color.toUpper();
    // The custom text is trimmed and then cut to 40 graphemes, so a combined emoji at the cut is
    // never split.
    n.contentText = text::firstGraphemes(text::trimmed(contentText), 40);
    return n;
}

// Only Custom reads contentText, trimmed here but only cut to 40 graphemes if the settings were
// normalised first; None gives an empty string.
QString WatermarkSettings::resolvedSubtitle(const QDateTime &now) const {
    switch (contentMode) {
    case WatermarkContentMode::None:
        return {};
    case WatermarkContentMode::Date:
        return dates::ymd().format(now);
    case WatermarkContentMode::Datetime:
        return dates::ymdHM().format(now);
    case WatermarkContentMode::Custom:
        return text::trimmed(contentText);
    }
    return {};
}

template <>
std::optional<WatermarkSettings> readRecord<WatermarkSettings>(const QJsonValue &value,
                                                               const ReadContext &) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // The default-constructed style supplies each missing member, so a reply holding only
    // "opacity" keeps density 55 and the other defaults.
    const WatermarkSettings d;
    WatermarkSettings s;
    // Values are taken as sent, out-of-range numbers included; clamping happens only in
    // normalized().
    s.density = decodeFlexibleDouble(o, "density"_L1).value_or(d.density);
    s.titleSize = decodeFlexibleDouble(o, "titleSize"_L1).value_or(d.titleSize);
    s.opacity = decodeFlexibleDouble(o, "opacity"_L1).value_or(d.opacity);
    s.angle = decodeFlexibleDouble(o, "angle"_L1).value_or(d.angle);
    s.color = decodeFlexibleString(o, "color"_L1).value_or(d.color);
    // A missing mode reads as "date", and any unknown text also ends as Date through
    // contentModeFromText.
    s.contentMode =
        contentModeFromText(decodeFlexibleString(o, "contentMode"_L1).value_or(u"date"_s));
    s.contentText = decodeFlexibleString(o, "contentText"_L1).value_or(d.contentText);
    return s;
}

template <>
std::optional<WatermarkNameItem> readRecord<WatermarkNameItem>(const QJsonValue &value,
                                                               const ReadContext &) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // The name defaults to empty and isDefault to false; the id goes through idOrNew.
    return WatermarkNameItem{idOrNew(decodeFlexibleString(o, "id"_L1)),
                             decodeFlexibleString(o, "name"_L1).value_or(QString()),
                             decodeFlexibleBool(o, "isDefault"_L1).value_or(false)};
}

template <>
std::optional<WatermarkNamesResponse> readRecord<WatermarkNamesResponse>(const QJsonValue &value,
                                                                         const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    return WatermarkNamesResponse{
        readList<WatermarkNameItem>(o, "names"_L1, ctx).value_or(QList<WatermarkNameItem>{}),
        decodeFlexibleString(o, "activeId"_L1)};
}

template <>
std::optional<WatermarkSettingsResponse>
readRecord<WatermarkSettingsResponse>(const QJsonValue &value, const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    // A missing or null "settings" gives a response with no settings, while a present value that
    // is not a readable object fails the whole reply.
    auto settings = readStrictNested<WatermarkSettings>(value.toObject(), "settings"_L1, ctx);
    if (!settings)
        return std::nullopt;
    return WatermarkSettingsResponse{std::move(*settings)};
}

void write(JsonWriter &w, const WatermarkSettings &s) {
    // Numbers go out as stored, not normalised, and the mode is written through toText.
    w.beginObject()
        .member(u"density", s.density)
        .member(u"titleSize", s.titleSize)
        .member(u"opacity", s.opacity)
        .member(u"angle", s.angle)
        .member(u"color", s.color)
        .member(u"contentMode", toText(s.contentMode))
        .member(u"contentText", s.contentText)
        .endObject();
}

void write(JsonWriter &w, const WatermarkNameItem &n) {
    w.beginObject()
        .member(u"id", n.id)
        .member(u"name", n.name)
        .member(u"isDefault", n.isDefault)
        .endObject();
}

void write(JsonWriter &w, const WatermarkNamesResponse &r) {
    w.beginObject().key(u"names").beginArray();
    for (const WatermarkNameItem &n : r.names)
        write(w, n);
    w.endArray().member(u"activeId", r.activeId).endObject();
}

void write(JsonWriter &w, const WatermarkSettingsResponse &r) {
    w.beginObject();
    // The settings key is left out when there are no settings.
    if (r.settings) {
        w.key(u"settings");
        write(w, *r.settings);
    }
    w.endObject();
}

} // namespace quillory
