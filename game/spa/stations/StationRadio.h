#pragma once
// The radio serves nobody: the heroine switches it on and, for its working
// time, every customer of the level relaxes to the music, played through a
// pair of speakers that stand at the navigation node "radioNode".

#include <memory>

#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationConfiguredValues.h"

class TLuaTable;

namespace QVR::Tovereld2 {

class StationRadio : public Station {
    QVR_GAME_CLASS(StationRadio, Station)

    explicit StationRadio(StationHost* host);
    ~StationRadio() override;

    // The station keys, then "radioNode".
    void ReadDescription(TLuaTable* description) override;

    int GetKind() const override { return kRadio; }
    const char* GetTypeName() const override { return "radio"; }
    // While it plays, a customer placed anywhere starts relaxing.
    void RelaxNearbyCustomer(Customer* customer) override;
    QVR_STATION_CONFIGURED_VALUES("StationRadio")
    void StartWorkTimer(uint32_t duration) override;
    void StopWork() override;
    void OnIdle() override;
    void ShowWorkingOverlay() override;
    bool LoopsWorkingSound() override { return false; }
    // The sound of the upgrade level.
    TString GetWorkingSoundName() override;
    void RebuildSprite() override;
    // Mirrored left and right of the speakers, unscaled displacement.
    void ShowOverlay(const TString& animation, const TString& overlay) override;

    // Every live customer of the level gets 7 (start) or 6 (stop) with the
    // relaxation factor.
    virtual void StartMusic();
    virtual void StopMusic();

    void CreateSpeakers();
    Core::Entity* GetSpeakers() const { return mSpeakers; }
    std::shared_ptr<TAnimatedSprite> GetSpeakersOverlay() const { return mSpeakersOverlay; }

    static void CreateFromScript(TLuaTable* description);

private:
    void SendMusic(int code);

    std::shared_ptr<TAnimatedSprite> mSpeakersOverlay;
    std::shared_ptr<TSprite> mSpeakersSprite;
    Core::Entity* mSpeakers = nullptr;
    bool mOwnsSpeakers = false;
    // The amounts the messages point to.
    float mMusicFactor = 0;
    float mNearbyFactor = 0;
};

}  // namespace QVR::Tovereld2
