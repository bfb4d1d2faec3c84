#pragma once

#include <QString>

namespace quillory::config {

// The build's service origin (the QUILLORY_BASE_URL build setting).
QString buildBaseURL();

// The base URL in force: an override set by the entry (--base-url), else the
// QUILLORY_BASE_URL environment variable, else the build setting.
QString baseURL();
void setBaseURLOverride(const QString &url);

// Every leading and trailing "/" removed.
QString normalizedBaseURL(const QString &url);

// https origins; http only for loopback hosts (127.0.0.0/8, ::1, localhost).
bool isAllowedBaseURL(const QString &url);

} // namespace quillory::config
