#pragma once
// The interface version a plug-in is built for. Every plug-in has KETRA_PLUGIN_ABI_EXPORT in one of
// its source files; the loader (plugins/PluginLoader.h) asks it before calling anything else and
// refuses a plug-in that answers another version or none.
#include "common/Version.h"

#include <string_view>

namespace ketra::plugins {

inline constexpr int kPluginAbiVersion = common::kPluginAbiVersion;
inline constexpr std::string_view kPluginAbiExport = "KetraPluginAbi";

} // namespace ketra::plugins

#define KETRA_PLUGIN_ABI_EXPORT                                                                    \
    extern "C" __attribute__((visibility("default"))) int KetraPluginAbi() noexcept {              \
        return ::ketra::plugins::kPluginAbiVersion;                                                \
    }
