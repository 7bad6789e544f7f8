#pragma once
// Registers the sponsor banner, events, contact form, content packages and sound components for scene files.

namespace velto {

class PromoTypes {
public:
    static void Register();
};

}  // namespace velto
