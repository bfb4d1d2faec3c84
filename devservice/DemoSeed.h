#pragma once

#include "Context.h"

#include <QString>

namespace quillory::dev {

struct DemoSeedResult {
    bool demoCreated = false;
    bool partnerCreated = false;
    // Set only for a password generated in this run (to be shown once).
    QString generatedDemoPassword;
    QString generatedPartnerPassword;
};

// Creates the demo account "DEMO" (a dozen generated photos in three albums
// and uncategorised, across several months, two watermark names) and a second
// account "PARTNER" for team flows. An account that exists is left as it is,
// so seeding twice adds nothing. An empty password means "generate one".
DemoSeedResult seedDemo(ServiceContext &ctx, const QString &demoPassword,
                        const QString &partnerPassword);

} // namespace quillory::dev
