#pragma once
// The Hollywood twins come as a pair: the second twin 2000 ms after the
// first. Each twin is a full customer of its own; the pair asks for the same
// stations in the same order, chats while both wait close to each other,
// and the chat costs the customers seated around them a heart every 8 s.

#include <deque>
#include <memory>

#include "game/spa/customers/Customer.h"

class TSoundInstance;

namespace QVR::Tovereld2 {

class CustomerHollywoodTwins : public Customer {
    QVR_GAME_CLASS(CustomerHollywoodTwins, Customer)

    static constexpr const char* kFirstSet = "common/characters/twin1/twin1";
    static constexpr const char* kSecondSet = "common/characters/twin2/twin2";
    static constexpr const char* kChatSound = "audio/sfx/core/core_chatting.ogg";
    // Two twins chat while both differences are below these.
    static constexpr float kChatDistanceX = 205.0f;
    static constexpr float kChatDistanceY = 20.0f;
    static constexpr uint32_t kChatDisturbInterval = 8000;

    explicit CustomerHollywoodTwins(CustomerLevel& level);
    ~CustomerHollywoodTwins() override;
    static Customer* Create(CustomerLevel& level) { return new CustomerHollywoodTwins(level); }

    // On the second twin, with the first.
    void PairWith(CustomerHollywoodTwins& first);

    void Update() override;
    void AddDisturbance(Customer* other) override;
    void RemoveDisturbance(Customer* /*other*/) override {}
    void UpdateChatting() override;
    void StopChatting() override;
    void OnCustomerMoved(Customer* other) override;
    void AddHearts(int n) override;
    void RemoveHearts(int n) override;
    void ChooseNextStation() override;
    TString GetHumSound() const override;
    TString GetDragSound() const override;
    void SetAppearance(const TString& spriteSet) override;

    CustomerHollywoodTwins* GetPartner() const { return mPartner; }
    int GetTwinIndex() const { return mTwinIndex; }
    bool IsChatting() const { return mChatting; }
    const std::deque<int>& GetStationChoices() const { return mStationChoices; }

private:
    // The chat's end for the twin that holds it.
    void EndChat();

    std::shared_ptr<TSoundInstance> mChatSound;
    CustomerHollywoodTwins* mPartner = nullptr;
    std::deque<int> mStationChoices;
    // Her last choice and the wish it was made from.
    int mChosenFrom = -2;
    int mChosen = -2;
    bool mChoiceTookRequest = false;
    bool mChatting = false;
    uint32_t mChatTimer = 0;
    int mTwinIndex = 1;
};

}  // namespace QVR::Tovereld2
