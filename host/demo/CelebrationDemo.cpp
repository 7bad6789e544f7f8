/*
 * Runs one celebration at a time: Celebrate shows the balls and schedules ResetBalls by name, and
 * ResetBalls restores the positions that Awake recorded.
 */
#include "host/demo/CelebrationDemo.h"

#include "engine/core/Random.h"
#include "engine/core/Rigidbody2D.h"

namespace velto {

void CelebrationDemo::Awake() {
    _ballPositions.clear();
    // A missing ball still gets an entry, so index i means the same ball in both lists.
    for (const Ref<Node>& ball : _balls) _ballPositions.push_back(ball ? ball->Transform().AnchoredPosition() : Vector2());
}

void CelebrationDemo::Celebrate() {
    if (_celebrating) return;
    _celebrating = true;
    for (const Ref<Node>& ball : _balls)
        if (ball) ball->SetActive(true);
    for (const Ref<ParticleSystem>& confetti : _confetti) {
        if (!confetti) continue;
        confetti->SetStartDelay(Random::Range(0.1f, 0.5f));
        confetti->Play();
    }
    if (_status) _status->SetText("Celebrating!");
    Invoke("ResetBalls", _runSeconds);
}

void CelebrationDemo::ResetBalls() {
    // Drops a timer still pending when the reset comes early; otherwise it would cut the next run
    // short.
    CancelInvoke("ResetBalls");
    _celebrating = false;
    for (size_t i = 0; i < _balls.size(); ++i) {
        Node* ball = _balls[i].get();
        if (!ball) continue;
        ball->SetActive(false);
        if (auto* body = ball->GetComponent<Rigidbody2D>()) body->SetVelocity({0, 0});
        if (i < _ballPositions.size()) ball->Transform().SetAnchoredPosition(_ballPositions[i]);
    }
    if (_status) _status->SetText("Tap Celebrate");
}

}  // namespace velto
