// The OpenAL extension names the audio backend uses, for the web build: Emscripten's OpenAL on Web Audio offers
// none of these extensions (no loopback device, no float buffers, no per-source distance model, no disconnect
// event), and the backend asks alIsExtensionPresent/alcIsExtensionPresent before each use, so the stand-in
// functions below are never reached; they exist so that the one backend source builds for both.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#define ALC_MONO_SOFT 0x1500
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_HRTF_SOFT 0x1992
#define AL_SOURCE_DISTANCE_MODEL 0x200
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#define AL_AUTO_SOFT 0x0002
#define ALC_CONNECTED 0x313
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011

inline ALCdevice* alcLoopbackOpenDeviceSOFT(const ALCchar*) { return nullptr; }
inline ALCboolean alcIsRenderFormatSupportedSOFT(ALCdevice*, ALCsizei, ALCenum, ALCenum) { return ALC_FALSE; }
inline void alcRenderSamplesSOFT(ALCdevice*, ALCvoid*, ALCsizei) {}
