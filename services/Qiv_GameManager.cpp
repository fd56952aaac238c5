/*
 * Forwards two advert requests, testing the wrapper on each call because it can appear or vanish
 * during the run.
 */
#include "services/Qiv_GameManager.h"

#include "services/ApplovinAdsManager.h"

Qiv_GameManager& Qiv_GameManager::Instance() {
    // Uses new directly because make_unique cannot reach the private constructor.
    if (!_instance) _instance.reset(new Qiv_GameManager());
    return *_instance;
}

void Qiv_GameManager::showInterstitial() {
    if (ApplovinAdsManager::Instance) ApplovinAdsManager::Instance->ShowIntersLovin();
}

void Qiv_GameManager::HideBanner() {
    if (ApplovinAdsManager::Instance) ApplovinAdsManager::Instance->HideBannerLovin();
}
