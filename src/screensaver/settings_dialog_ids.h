// The settings dialog's resource and control numbers, shared by its resource script and its code.
#pragma once

#define TINTFLUX_SETTINGS_DIALOG 100
#define TINTFLUX_SECONDS_FIELD 101
#define TINTFLUX_REFUSAL_TEXT 102
