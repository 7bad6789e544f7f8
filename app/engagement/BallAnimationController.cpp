/*
 * Runs the balls as a timed show: starting activates them and schedules the stop, which resets
 * them for the next run.
 */
#include "app/engagement/BallAnimationController.h"

namespace velto {

void BallAnimationController::Awake() {
    _ballPositions.clear();
    // An empty slot still records a position, so both lists keep matching indices.
    for (const Ref<Node>& ball : _balls) _ballPositions.push_back(ball ? ball->Transform().AnchoredPosition() : Vector2());
}

void BallAnimationController::StartAnimation() {
    if (_started) return;
    for (const Ref<Node>& ball : _balls)
        if (ball) ball->SetActive(true);
    Invoke("StopAnimation", RUN_SECONDS);
    _started = true;
}

void BallAnimationController::StopAnimation() {
    // After an early stop the scheduled call would still be pending: stopped at 2 seconds and
    // restarted at 3, the new run would end at 5.
    CancelInvoke("StopAnimation");
    _started = false;
    for (size_t i = 0; i < _balls.size(); ++i) {
        Node* ball = _balls[i].get();
        if (!ball) continue;
        ball->SetActive(false);
        if (auto* body = ball->GetComponent<Rigidbody2D>()) {
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
        if (i < _ballPositions.size()) ball->Transform().SetAnchoredPosition(_ballPositions[i]);
    }
}

}  // namespace velto
