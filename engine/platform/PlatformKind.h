#pragma once

namespace velto {

// The kind of device the app runs on; it decides a few platform rules (where caches live, for one).
enum class PlatformKind { Desktop, Android, IPhone };

}  // namespace velto
