#pragma once

#include "Context.h"

#include <QString>

namespace quillory::dev {

struct DemoSeedResult {
    bool demoCreated = false;
    bool partnerCreated = false;
    bool visitorCreated = false;
    // Set only for a password generated in this run (to be shown once).
    QString generatedDemoPassword;
    QString generatedPartnerPassword;
    QString generatedVisitorPassword;
};

// Creates the demo account "DEMO" (a dozen generated photos in three albums
// and uncategorised, across several months, two watermark names), a second
// account "PARTNER" for team flows, and a third, "VISITOR", whose application
// to join DEMO's space waits for a decision (so the owner has something to
// decide at once, while PARTNER is still free to join). An account that exists
// is left as it is, so seeding twice adds nothing. An empty password means
// "generate one".
DemoSeedResult seedDemo(ServiceContext &ctx, const QString &demoPassword,
                        const QString &partnerPassword, const QString &visitorPassword = {});

} // namespace quillory::dev
