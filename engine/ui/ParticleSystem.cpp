/*
 * Runs a particle effect drawn as one batch of quads. Update first moves and expires the living
 * particles, then Advance steps the run clock and EmitBetween turns the time covered into a number
 * of particles for Spawn. Positions are in the node's own rectangle space, and Draw takes them to
 * the screen. A run and its particles are separate: stopping ends emission while living particles
 * finish, and Emit adds particles with no run at all.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/core/PhysicsUnits.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace velto {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.f;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// A quad turned edge-on keeps a sliver, as a real flake does.
constexpr float kEdgeOnWidth = 0.15f;
// Shorter cycles would spin a looping run through thousands of them in one frame.
constexpr float kMinDuration = 0.05f;

// Accepts the two ends of the range in either order.
float RandomIn(Vector2 range) { return Random::Range(std::min(range.x, range.y), std::max(range.x, range.y)); }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

ParticleSystem::ParticleSystem() { _raycastTarget = false; }

// ---- Run ----------------------------------------------------------------------------------------------------

void ParticleSystem::Play() {
    // A run that has finished emitting but still has living particles may start again; those
    // particles stay.
    if (_playing && (_runTime < 0 || _emitting)) return;  // waiting or emitting: under way
    _playing = true;
    _emitting = false;
    // A negative run time is the delay left: a delay of 2 starts at -2, and emission begins once
    // the clock reaches 0.
    _runTime = -std::max(0.f, _startDelay);
    _rateCarry = 0;
}

void ParticleSystem::Stop() {
    _playing = false;
    _emitting = false;
}

void ParticleSystem::Clear() {
    if (_particles.empty()) return;
    _particles.clear();
    MarkDrawDirty();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Spawn(count);
    MarkDrawDirty();
}

void ParticleSystem::SetStartDelay(float seconds) { _startDelay = std::max(0.f, seconds); }

void ParticleSystem::OnEnable() {
    Graphic::OnEnable();
    if (_playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    // Emptied directly, since Clear would also ask for a redraw.
    _particles.clear();
    Graphic::OnDisable();
}

void ParticleSystem::Update() {
    if (!_playing && _particles.empty()) return;  // idle: no work, no frame
    const float dt = Time::DeltaTime();
    const bool hadParticles = !_particles.empty();
    // Comes before Advance, so particles born in this frame are not aged or moved by it.
    Simulate(dt);
    if (_playing) Advance(dt);
    // Moving particles need frames; so does the frame that clears the last of them.
    if (!_particles.empty() || hadParticles) MarkDrawDirty();
}

void ParticleSystem::Advance(float dt) {
    const float duration = std::max(kMinDuration, _duration);
    float from = _runTime, to = _runTime + dt;
    _runTime = to;
    if (to < 0) return;  // still in the start delay
    // When the delay ends inside this frame, only the part after 0 emits.
    from = std::max(from, 0.f);
    _emitting = true;
    // Cycle by cycle, so a long frame still emits what each cycle holds.
    while (to >= duration) {
        // With duration 1, a step from 0.9 to 1.2 emits [0.9, 1) here, then wraps to 0.2 and emits
        // [0, 0.2) after the loop.
        EmitBetween(from, duration);
        if (!_looping) {
            _emitting = false;
            // Holding the clock at the end makes the window of later frames empty, so nothing more
            // is emitted while the last particles live out their time.
            _runTime = duration;
            break;
        }
        to -= duration;
        from = 0;
        _runTime = to;
    }
    if (_emitting) EmitBetween(from, to);
    else if (_particles.empty()) _playing = false;  // a run that ended has no particles left
}

void ParticleSystem::EmitBetween(float from, float to) {
    if (!(to > from)) return;
    // The fraction carries over between frames. At 10 per second and 0.016 s a frame adds 0.16, so
    // the seventh frame reaches 1.12, emits one and keeps 0.12.
    _rateCarry += std::max(0.f, _rateOverTime) * (to - from);
    const int fromRate = static_cast<int>(_rateCarry);
    _rateCarry -= static_cast<float>(fromRate);
    int count = fromRate;
    // Burst times are half-open per frame, [from, to), so a burst at 0 fires in the first frame.
    for (const ParticleBurst& burst : _bursts)
        for (int k = 0; k < std::max(1, burst.cycles); ++k) {
            // Time 0.5 with interval 0.2 and 3 cycles fires at 0.5, 0.7 and 0.9. Windows stop at
            // the duration, so a burst timed there or later does not fire.
            const float at = burst.time + static_cast<float>(k) * std::max(0.f, burst.interval);
            if (at >= from && at < to) count += std::max(0, burst.count);
        }
    Spawn(count);
}

// ---- Particles ----------------------------------------------------------------------------------------------

Vector2 ParticleSystem::SpawnPoint() const {
    const Rect r = GetNode() ? GetNode()->Transform().GetRect() : Rect();
    switch (_shape) {
        case ParticleShape::Edge:
            // Along the rectangle's longer centre line.
            if (r.width >= r.height) return {r.x + Random::Value() * r.width, r.Center().y};
            return {r.Center().x, r.y + Random::Value() * r.height};
        case ParticleShape::Box: return {r.x + Random::Value() * r.width, r.y + Random::Value() * r.height};
        default: return r.Center();
    }
}

void ParticleSystem::Spawn(int count) {
    // Particles beyond the limit are dropped, not queued; a limit of zero or less lets none
    // appear.
    const size_t room = _maxParticles > 0 ? static_cast<size_t>(_maxParticles) : 0;
    for (int i = 0; i < count && _particles.size() < room; ++i) {
        Particle p;
        p.position = SpawnPoint();
        // The spread is the full cone: angle 90 with spread 30 gives 75 to 105 degrees.
        const float angle = (_emissionAngle + Random::Range(-_spread / 2, _spread / 2)) * kRadiansPerDegree;
        const float speed = RandomIn(_startSpeed);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.rotation = RandomIn(_startRotation);
        // The sign is drawn separately, so a positive range spins particles both ways.
        p.angularVelocity = RandomIn(_angularVelocity) * (Random::Value() < 0.5f ? -1.f : 1.f);
        p.width = std::max(0.f, RandomIn(_startSize));
        p.height = p.width * std::max(0.f, RandomIn(_aspectRatio));
        p.flipPhase = Random::Value();
        p.flipRate = RandomIn(_flipRate);
        p.age = 0;
        // Kept above zero because age is divided by it.
        p.lifetime = std::max(1e-3f, RandomIn(_startLifetime));
        // A non-empty palette replaces the blend between the two start colours.
        p.color = _colors.empty() ? Color::Lerp(_startColorMin, _startColorMax, Random::Value())
                                  : _colors[static_cast<size_t>(Random::Range(0, static_cast<int>(_colors.size())))];
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (_particles.empty() || dt <= 0) return;
    const float fall = _gravityModifier * physics::STANDARD_GRAVITY * dt;
    // Stops at 0, so drag on a long frame halts a particle instead of reversing it: drag 2 over
    // 0.6 s would give -0.2.
    const float keep = std::max(0.f, 1 - _drag * dt);
    std::erase_if(_particles, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        // Velocity changes before position, so this frame's move already includes gravity and
        // drag.
        p.velocity.y -= fall;
        p.velocity = p.velocity * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        return false;
    });
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    Color c = Multiply(p.color, Color::Lerp(Color::White(), _endTint, t));
    // Fading from 0.75, a particle at 0.9 of its life keeps 0.1 / 0.25 = 0.4 of its alpha. A start
    // of 1 or more means no fade and avoids dividing by zero.
    if (t > _fadeOutFrom && _fadeOutFrom < 1) c.a *= (1 - t) / (1 - _fadeOutFrom);
    return c;
}

// ---- Drawing ------------------------------------------------------------------------------------------------

void ParticleSystem::Draw(const DrawContext& context) {
    if (_particles.empty()) return;
    const Color tint = DrawnColor();
    if (tint.a <= 0) return;

    const bool textured = _sprite && _sprite->texture && _sprite->texture->width > 0 && _sprite->texture->height > 0;
    Vector2 uv0{0, 0}, uv1{1, 1};
    if (textured) {
        const float w = static_cast<float>(_sprite->texture->width), h = static_cast<float>(_sprite->texture->height);
        const Rect& r = _sprite->rect;
        if (r.width > 0 && r.height > 0) {
            uv0 = {r.x / w, r.y / h};
            uv1 = {r.XMax() / w, r.YMax() / h};
        }
    }

    _vertices.clear();
    for (const Particle& p : _particles) {
        const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        // Goes in a straight line from 1 to the end size: an end size of 0.5 gives 0.75 at half
        // life.
        const float scale = 1 + (_sizeOverLifetime - 1) * t;
        // Turning over: the width narrows and the face darkens as it goes edge-on.
        const float turn = p.flipRate != 0 ? std::abs(std::cos(kTwoPi * (p.flipPhase + p.flipRate * p.age))) : 1.f;
        const float hw = p.width * scale * std::max(turn, kEdgeOnWidth) / 2, hh = p.height * scale / 2;
        Color c = Multiply(ColorAt(p), tint);
        if (p.flipRate != 0) {
            const float shade = 0.65f + 0.35f * turn;
            c = {c.r * shade, c.g * shade, c.b * shade, c.a};
        }
        if (c.a <= 0 || hw <= 0 || hh <= 0) continue;
        const float radians = p.rotation * kRadiansPerDegree;
        const float cs = std::cos(radians), sn = std::sin(radians);
        // Half-axes of the turned quad; the corners are the centre plus or minus each.
        const Vector2 ax{cs * hw, sn * hw}, ay{-sn * hh, cs * hh};
        const Vector2 corners[4] = {p.position - ax - ay, p.position - ax + ay, p.position + ax + ay,
                                    p.position + ax - ay};
        // Same order as the corners, so the two lists must change together.
        const Vector2 uvs[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
        for (int k = 0; k < 4; ++k) _vertices.push_back({context.toScreen.Apply(corners[k]), c, uvs[k]});
    }
    if (_vertices.empty()) return;

    // Counted from the vertices, as invisible particles were skipped above.
    const size_t quads = _vertices.size() / 4;
    // The index pattern depends only on the quad's number (the second is 4, 5, 6, 4, 6, 7), so the
    // list is rebuilt only to grow and a smaller batch uses its front part.
    if (_indices.size() < quads * 6) {
        _indices.clear();
        for (size_t q = 0; q < quads; ++q) {
            const int b = static_cast<int>(q * 4);
            for (int i : {b, b + 1, b + 2, b, b + 2, b + 3}) _indices.push_back(i);
        }
    }
    context.list.AddGeometry(_vertices, std::span<const int>(_indices.data(), quads * 6),
                             textured ? _sprite->texture : nullptr);
}

}  // namespace velto
