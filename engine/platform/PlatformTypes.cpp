/*
 * Adds the AudioSource type to the type registry when Register is called.
 */
#include "engine/platform/PlatformTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/platform/AudioSource.h"

namespace velto {

void PlatformTypes::Register() { TypeRegistry::Add(AudioSource::StaticType()); }

}  // namespace velto
