#pragma once
// Many small quads (confetti, sparks) flying from the node's rectangle, simulated on the engine's scaled clock
// and drawn as one batch of triangles: solid colours, or the sprite tinted.
//
// A run: Play() waits the start delay, then emits for `duration` seconds (again and again when looping) at
// `rateOverTime` particles a second plus the bursts; Stop() ends the emission and lets live particles finish;
// Clear() removes them. Particles live in the node's space (moving the node moves them), y up: an emission
// angle of 90 degrees points up, -90 down; gravity pulls towards -y.
//
// Idle is free: with nothing waiting, emitting or alive, it asks for no frame and draws nothing.

#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/Texture.h"
#include "engine/ui/Graphic.h"

namespace velto {

VELTO_ENUM(ParticleShape, Point, Edge, Box)

// `count` particles at `time` seconds into each run, then `cycles - 1` times more, `interval` apart.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;

    VELTO_RECORD(ParticleBurst, FIELDS(time, count, cycles, interval));
};

class ParticleSystem final : public Graphic {
public:
    ParticleSystem();

    // Starts a run (after the start delay); nothing changes while one waits or emits. A run whose emission
    // ended starts again, its particles flying on.
    void Play();
    // Ends the emission; live particles fly on until their lifetime ends.
    void Stop();
    // Removes every live particle (emission goes on when playing).
    void Clear();
    // Emits now, whether playing or not.
    void Emit(int count);

    // Waiting out the start delay or emitting, or a non-looping run whose last particles still fly.
    bool IsPlaying() const { return _playing; }
    // Past the start delay and within the run's duration (always, when looping).
    bool IsEmitting() const { return _playing && _emitting; }
    // Playing or particles alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    size_t ParticleCount() const { return _particles.size(); }

    float StartDelay() const { return _startDelay; }
    // Counts for the next Play().
    void SetStartDelay(float seconds);
    void SetRateOverTime(float perSecond) { _rateOverTime = perSecond; }
    void SetDuration(float seconds) { _duration = seconds; }
    void SetLooping(bool looping) { _looping = looping; }
    void SetBursts(std::vector<ParticleBurst> bursts) { _bursts = std::move(bursts); }
    void SetStartLifetime(Vector2 range) { _startLifetime = range; }
    void SetColors(std::vector<Color> colors) { _colors = std::move(colors); }
    void SetMaxParticles(int count) { _maxParticles = count; }
    void SetShape(ParticleShape shape) { _shape = shape; }
    // Degrees (90 = up) and the whole cone's width.
    void SetEmissionAngle(float degrees, float spread) {
        _emissionAngle = degrees;
        _spread = spread;
    }
    void SetStartSpeed(Vector2 range) { _startSpeed = range; }
    void SetStartRotation(Vector2 range) { _startRotation = range; }
    void SetGravityModifier(float modifier) { _gravityModifier = modifier; }
    void SetDrag(float perSecond) { _drag = perSecond; }

    void Draw(const DrawContext& context) override;

protected:
    // Plays when `playOnAwake`; deactivation ends the run and removes its particles.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Particle {
        Vector2 position, velocity;
        float rotation, angularVelocity;  // degrees, degrees per second
        float width, height;
        float flipPhase, flipRate;  // turns, turns per second: the quad turning over
        float age, lifetime;
        Color color;
    };

    void Simulate(float dt);
    void Advance(float dt);                  // the run's clock: delay, emission, cycles
    void EmitBetween(float from, float to);  // emission between two times of one cycle
    void Spawn(int count);
    Vector2 SpawnPoint() const;
    Color ColorAt(const Particle& p) const;

    // Layout values.
    float _duration = 5;
    bool _looping = true;
    bool _playOnAwake = true;
    float _startDelay = 0;
    int _maxParticles = 1000;
    float _rateOverTime = 10;
    std::vector<ParticleBurst> _bursts;
    Vector2 _startLifetime{5, 5};      // seconds, min and max
    Vector2 _startSpeed{100, 100};     // layout units per second
    ParticleShape _shape = ParticleShape::Point;
    float _emissionAngle = 90;         // degrees, 90 = up
    float _spread = 50;                // degrees, the whole cone
    float _gravityModifier = 0;        // times standard gravity
    float _drag = 0;                   // share of the speed lost per second
    Vector2 _startSize{10, 10};        // width, layout units
    Vector2 _aspectRatio{1, 1};        // height over width
    Vector2 _startRotation{0, 0};      // degrees
    Vector2 _angularVelocity{0, 0};    // degrees per second
    Vector2 _flipRate{0, 0};           // turns per second
    Color _startColorMin = Color::White();
    Color _startColorMax = Color::White();
    std::vector<Color> _colors;        // when set, each particle takes one of them
    Color _endTint = Color::White();   // colour multiplied in by the end of life
    float _fadeOutFrom = 1;            // share of the life after which alpha falls to 0
    float _sizeOverLifetime = 1;       // size at the end of life, times the start size
    SpritePtr _sprite;

    // Run state.
    bool _playing = false;
    bool _emitting = false;  // past the delay and, unless looping, within the duration
    float _runTime = 0;      // seconds into the current cycle of `duration`; negative during the delay
    float _rateCarry = 0;
    std::vector<Particle> _particles;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;

    VELTO_COMPONENT(ParticleSystem, Graphic,
                    FIELDS(_duration, _looping, _playOnAwake, _startDelay, _maxParticles, _rateOverTime, _bursts,
                           _startLifetime, _startSpeed, _shape, _emissionAngle, _spread, _gravityModifier, _drag,
                           _startSize, _aspectRatio, _startRotation, _angularVelocity, _flipRate, _startColorMin,
                           _startColorMax, _colors, _endTint, _fadeOutFrom, _sizeOverLifetime, _sprite),
                    METHODS(Play, Stop, Clear, Emit, SetStartDelay));
};

}  // namespace velto
