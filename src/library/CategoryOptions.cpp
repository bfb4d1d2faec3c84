/*
 * Builds the category choices with the uncategorised entry first, adds typed categories, and maps
 * a choice to the value sent.
 */
#include "CategoryOptions.h"

#include "library/GallerySearch.h"
#include "records/Text.h"

namespace quillory {

QStringList categoryOptions(const QStringList &uniqueAlbums, const QString &current) {
    QStringList options{gallery::kUncategorisedFilter};
    for (const QString &album : uniqueAlbums)
        if (album != gallery::kUncategorisedFilter)
            options.append(album);
    // Albums ["A"] with current "C" give [uncategorised, "A", "C"], so a non-empty current choice
    // is always listed.
    if (!current.isEmpty() && !options.contains(current))
        options.append(current);
    return options;
}

QString addCategory(QStringList &options, const QString &typedName, const QString &currentChoice) {
    const QString name = text::trimmed(typedName);
    if (name.isEmpty())
        return currentChoice;
    if (!options.contains(name))
        options.append(name);
    return name;
}

QString categoryToSend(const QString &choice) {
    // The uncategorised entry is sent as an empty string.
    return choice == gallery::kUncategorisedFilter ? QString() : choice;
}

} // namespace quillory
