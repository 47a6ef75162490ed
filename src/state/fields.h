/*
 * Holds the game's shared state as macro lists that declare nothing until expanded. A user passes
 * its own X, and the same rows become struct members in one place and table entries in another,
 * which keeps the two in step. O carries the owner's name into each row, so one X can serve all
 * owners. A new field takes one row; a new owner takes a list called HD_FIELDS_ plus its name and
 * an entry in HD_WORLD_OWNERS. Changing the number of columns means changing all rows and the X
 * macros that read them.
 */
#pragma once
// The process-wide fields, one list per owner class, in declaration order.
// Each row: X(Owner, type, name, initial, stored-in-progress-block).
// These lists declare the records of World and its reflection table (the
// console's get/set and the store's key table read them), so a field is
// named once.

#define HD_FIELDS_HomeController(X, O)     \
  X(O, int, Endofday, 1, 0)                \
  X(O, int, Season, 1, 0)                  \
  X(O, int, Year, 0, 0)                    \
  X(O, int, Score, 0, 0)                   \
  X(O, int, Money, 0, 0)                   \
  X(O, int, Diamond, 0, 0)                 \
  X(O, int, Food, 0, 0)                    \
  X(O, int, FestivalVegetableChoose, 0, 0) \
  X(O, int, StartFestivalGovernor, 0, 0)   \
  X(O, bool, clickReady, true, 0)          \
  X(O, int, Trophy1, 0, 0)                 \
  X(O, int, TrophyTotol, 0, 0)

// The only list with rows marked for the progress block; its three Make rows are the exceptions,
// marked 0. Notes inside must be block comments, since a // would swallow the rest of the joined
// macro line. The plant flags repeat the same ten vegetables for each plot, so PlantPepper2 comes
// ten rows after PlantPepper1; keep that order when editing. Seeds and harvested vegetables are
// ordered differently, so a position in one group does not carry over to another. Counters changed
// through AddTo must stay int, because it takes an int reference.
#define HD_FIELDS_DataSave(X, O)                                                                                       \
  /* equipment */                                                                                                      \
  X(O, int, RodChange, 0, 1)                                                                                           \
  X(O, int, Rod2, 0, 1) X(O, int, BaitChange, 0, 1) X(O, int, TankChange, 0, 1) X(O, int, Tank2, 0, 1)                 \
      X(O, int, EngineChange, 0, 1) X(O, int, Engine2, 0, 1)                                                           \
          X(O, int, PlayGameRange, 0, 1) /* crafted machines: never stored */                                          \
      X(O, int, MakeWaterFiller, 0, 0) X(O, int, MakeFermantionTank, 0, 0)                                             \
          X(O, int, MakeCheeseMaker, 0, 0) /* progress counters */                                                     \
      X(O, int, FishCaught, 0, 1) X(O, int, CookFristTime, 0, 1) X(O, int, FirstDive, 0, 1)                            \
          X(O, int, DeliveryFristTime, 0, 1) X(O, int, HarvestFristTime, 0, 1)                                         \
              X(O, int, ExchangeFristTime, 0, 1) /* facility levels */                                                 \
      X(O, int, Stove, 0, 1) X(O, int, Farm, 0, 1) X(O, int, Farm1Day, 0, 1) X(O, int, Farm2Day, 0, 1)                 \
          X(O, int, Farm3Day, 0, 1) /* diving */                                                                       \
      X(O, int, Diving1Day, 0, 1) X(O, int, Diving2Day, 0, 1) X(O, int, Survey1, 0, 1) X(O, int, Survey2, 0, 1)        \
          X(O, int, Survey3, 0, 1) X(O, int, Survey4, 0, 1) X(O, int, GetItem, 0, 1) X(O, int, PickupRandom1, 0, 1)    \
              X(O, int, PickupRandom2, 0, 1) X(O, int, PickupRandom3, 0, 1) X(O, int, PickupRandom4, 0, 1)             \
                  X(O, int, PickupRandom5, 0, 1) X(O, int, PickupDigRandom1, 0, 1) X(O, int, PickupDigRandom2, 0, 1)   \
                      X(O, int, PickupDigRandom3, 0, 1) X(O, int, PickupDigRandom4, 0, 1)                              \
                          X(O, int, PickupDigRandom5, 0,                                                               \
                            1) /* plant flags: plot 1, then plot 2, then plot 3, vegetables in plot-code order */      \
      X(O, int, PlantMushroom1, 0, 1) X(O, int, PlantPepper1, 0, 1) X(O, int, PlantPotato1, 0, 1)                      \
          X(O, int, PlantCarrot1, 0, 1) X(O, int, PlantGarlic1, 0, 1) X(O, int, PlantOnion1, 0, 1)                     \
              X(O, int, PlantBellPepper1, 0, 1) X(O, int, PlantBroccoli1, 0, 1) X(O, int, PlantEggPlant1, 0, 1)        \
                  X(O, int, PlantTomato1, 0, 1) X(O, int, PlantMushroom2, 0, 1) X(O, int, PlantPepper2, 0, 1)          \
                      X(O, int, PlantPotato2, 0, 1) X(O, int, PlantCarrot2, 0, 1) X(O, int, PlantGarlic2, 0, 1)        \
                          X(O, int, PlantOnion2, 0, 1) X(O, int, PlantBellPepper2, 0, 1)                               \
                              X(O, int, PlantBroccoli2, 0, 1) X(O, int, PlantEggPlant2, 0, 1)                          \
                                  X(O, int, PlantTomato2, 0, 1) X(O, int, PlantMushroom3, 0, 1)                        \
                                      X(O, int, PlantPepper3, 0, 1) X(O, int, PlantPotato3, 0, 1)                      \
                                          X(O, int, PlantCarrot3, 0, 1) X(O, int, PlantGarlic3, 0, 1)                  \
                                              X(O, int, PlantOnion3, 0, 1) X(O, int, PlantBellPepper3, 0, 1)           \
                                                  X(O, int, PlantBroccoli3, 0, 1) X(O, int, PlantEggPlant3, 0, 1)      \
                                                      X(O, int, PlantTomato3, 0, 1) /* ores and wood */                \
      X(O, int, IronOreNumber, 0, 1) X(O, int, CopperOreNumber, 0, 1) X(O, int, StoneNumber, 0, 1)                     \
          X(O, int, GoldOreNumber, 0, 1) X(O, int, LogWoodNumber, 0, 1) X(O, int, WoodBoardNumber, 0, 1) /* seeds */   \
      X(O, int, PepperSeed, 0, 1) X(O, int, EggplantSeed, 0, 1) X(O, int, MushroomSeed, 0, 1)                          \
          X(O, int, TomatoSeed, 0, 1) X(O, int, PotatoSeed, 0, 1) X(O, int, CarrotSeed, 0, 1)                          \
              X(O, int, GarlicSeed, 0, 1) X(O, int, OnionSeed, 0, 1) X(O, int, BroccoliSeed, 0, 1)                     \
                  X(O, int, BellpepperSeed, 0, 1) /* harvested vegetables */                                           \
      X(O, int, PepperNumber, 0, 1) X(O, int, EggplantNumber, 0, 1) X(O, int, MushroomNumber, 0, 1)                    \
          X(O, int, PotatoNumber, 0, 1) X(O, int, CarrotNumber, 0, 1) X(O, int, TomatoNumber, 0, 1)                    \
              X(O, int, GarlicNumber, 0, 1) X(O, int, OnionNumber, 0, 1) X(O, int, BroccoliNumber, 0, 1)               \
                  X(O, int, BellpepperNumber, 0, 1) X(O, int, BeetrootNumber, 0, 1)                                    \
                      X(O, int, LettuceNumber, 0, 1) /* pantry and fish stock */                                       \
      X(O, int, OilNumber, 0, 1) X(O, int, SauceNumber, 0, 1) X(O, int, WasabiNumber, 0, 1)                            \
          X(O, int, FlourNumber, 0, 1) X(O, int, ButterNumber, 0, 1) X(O, int, MilkNumber, 0, 1)                       \
              X(O, int, HoneyNumber, 0, 1) X(O, int, ChiliSauceNumber, 0, 1) X(O, int, MayonnaiseNumber, 0, 1)         \
                  X(O, int, RiceNumber, 0, 1) X(O, int, PickledcucumberNumber, 0, 1) X(O, int, EggNumber, 0, 1)        \
                      X(O, int, FishNumber1, 0, 1) X(O, int, FishNumber2, 0, 1) /* seafood */                          \
      X(O, int, SeaweedNumber, 0, 1) X(O, int, ShrimpNumber, 0, 1) X(O, int, SeaUrchinNumber, 0, 1)                    \
          X(O, int, ShellfishNumber, 0, 1) X(O, int, MusselsNumber, 0, 1) X(O, int, ScallopNumber, 0, 1)               \
              X(O, int, TentacledSquidNumber, 0, 1) X(O, int, SquidNumber, 0, 1) X(O, int, CrabNumber, 0, 1)           \
                  X(O, int, LobsterNumber, 0, 1) X(O, int, SpawnNumber, 0, 1) X(O, int, OysterNumber, 0, 1)            \
                      X(O, int, BananaSquidNumber, 0, 1) /* dishes */                                                  \
      X(O, int, RiceBall, 0, 1) X(O, int, Sashimi, 0, 1) X(O, int, RoastedMushroom, 0, 1) X(O, int, FriedFish, 0, 1)   \
          X(O, int, FishOmelette, 0, 1) X(O, int, Sushi, 0, 1) X(O, int, Farm1Plant, 0, 1) X(O, int, Farm2Plant, 0, 1) \
              X(O, int, Farm3Plant, 0, 1) X(O, int, RankingVegetable, 0, 1)

// Two parallel runs joined by the digit in the name: Fish1Number to Fish7Number, then Fish1Weight
// to Fish7Weight. A weight therefore comes seven rows after its number, as Fish3Weight does after
// Fish3Number. Another fish would need a row in both runs. The stored column is 0 throughout, so
// these rows are not marked for the progress block.
#define HD_FIELDS_Collection(X, O)                                                                                    \
  X(O, int, Fish1Number, 0, 0)                                                                                        \
  X(O, int, Fish2Number, 0, 0) X(O, int, Fish3Number, 0, 0) X(O, int, Fish4Number, 0, 0) X(O, int, Fish5Number, 0, 0) \
      X(O, int, Fish6Number, 0, 0) X(O, int, Fish7Number, 0, 0) X(O, int, Fish1Weight, 0, 0)                          \
          X(O, int, Fish2Weight, 0, 0) X(O, int, Fish3Weight, 0, 0) X(O, int, Fish4Weight, 0, 0)                      \
              X(O, int, Fish5Weight, 0, 0) X(O, int, Fish6Weight, 0, 0) X(O, int, Fish7Weight, 0, 0)

// A note stands before the row it describes, even where it shares a line with the row before: the
// one after GetTypefish is about FishWeighed, the next about FishNewRecord. FishNewRecord has
// meaning only once FishWeighed is 1. FailCause starts at 0, which is none of its three causes.
// After two missed bites in a row FailCause is 1 both times while Failures goes from 1 to 2, so a
// listener should watch Failures for the event and read FailCause for the reason. The notes become
// blanks before the macro is defined and do not affect the rows.
#define HD_FIELDS_Player(X, O)                                                                                         \
  X(O, int, TrashScore, 0, 0)                                                                                          \
  X(O, int, PlayerMovement, 0, 0) X(O, int, PlayerSkewBack, 0, 0) X(O, int, PlayerSkewFolow, 0, 0)                     \
      X(O, int, FishName, 0, 0) X(O, int, FishWeight, 0, 0) X(O, int, FishScore, 0, 0)                                 \
          X(O, int, GetTypefish, 0, 0) /* 1 once the catch on the line has reached the angler and been weighed */      \
      X(O, int, FishWeighed, 0, 0)     /* 1 when that weighing beat the species record as it stood before the catch */ \
      X(O, int, FishNewRecord, 0,                                                                                      \
        0) /* why the last cast failed (1 missed bite, 2 got away, 3 line broke); Failures counts them, */ /* so a     \
                                                                                                              listener \
                                                                                                              (a       \
                                                                                                              message, \
                                                                                                              a sound) \
                                                                                                              sees     \
                                                                                                              each     \
                                                                                                              failure  \
                                                                                                              once */  \
      X(O, int, FailCause, 0, 0) X(O, int, Failures, 0, 0)

#define HD_FIELDS_GameController(X, O)                                                                                \
  X(O, int, ChangeRodButton, 0, 0)                                                                                    \
  X(O, int, PlayerTank, 0, 0) X(O, int, SumScoreFish, 0, 0) X(O, int, FishNumber1, 0, 0) X(O, int, FishEndday1, 0, 0) \
      X(O, int, FishEndday2, 0, 0) X(O, int, FishEndday3, 0, 0) X(O, int, FishEndday4, 0, 0)                          \
          X(O, int, FishEndday5, 0, 0) X(O, int, FishEndday6, 0, 0) X(O, int, FishEndday7, 0, 0)

// The owner argument keeps fields of different lists apart, so a short name here needs to be
// unique only within this list. FishNumber1, for one, occurs under both DataSave and
// GameController as two separate fields.
#define HD_FIELDS_HookClick(X, O) \
  X(O, int, CheckHook, 0, 0)      \
  X(O, int, xx, 0, 0) X(O, int, aa, 0, 0) X(O, int, FishOn, 0, 0) X(O, float, FishTimeHook, 0.0f, 0)

// This list mixes bool, float and int, the three types used in these lists, so an X that builds
// table entries has to handle all of them. A type or starting value with a bare comma in it, such
// as a template with two arguments, would split into extra macro arguments.
#define HD_FIELDS_SpinClick(X, O)                                                                    \
  X(O, bool, PointerDown, false, 0)                                                                  \
  X(O, float, hookTime, 0.0f, 0) X(O, float, fishTime, 0.0f, 0) X(O, float, lineTime, 0.0f, 0)       \
      X(O, float, Meter, 0.0f, 0) X(O, float, currentTime, 0.0f, 0) X(O, float, timeAmount, 0.0f, 0) \
          X(O, int, x, 0, 0) X(O, int, y, 0, 0) X(O, int, CheckCase, 0, 0) X(O, int, fishPrefab, 0, 0)

// FillLongClick is the one float among ints; code that reads rows by type must not treat this list
// as all int.
#define HD_FIELDS_LongClickButton(X, O) \
  X(O, int, LongBar, 0, 0) X(O, int, EffectNumber, 0, 0) X(O, int, Spawn, 0, 0) X(O, float, FillLongClick, 0.0f, 0)

// An owner with a single field still gets its own list, so that the pattern of HD_FIELDS_ plus
// owner name holds for all entries of HD_WORLD_OWNERS.
#define HD_FIELDS_BaitOnFish(X, O) X(O, int, GetNewFish, 0, 0)
#define HD_FIELDS_TankIconBar(X, O) X(O, int, TankGetFish, 0, 0)
#define HD_FIELDS_CatHarth(X, O) X(O, int, CatHarthOn, 0, 0)
#define HD_FIELDS_FollowThePath(X, O) X(O, int, waypointIndex, 0, 0)
// The owner's name starts with a small letter here and in HD_WORLD_OWNERS. Macro names are
// case-sensitive, so the two spellings have to change together.
#define HD_FIELDS_fishTriggerScript(X, O) X(O, int, c, 0, 0)

// The spelling Totol is part of the field names, as in TrophyTotol. Correcting it in one row would
// rename the field for the code and for the console that reads the reflection table.
#define HD_FIELDS_EndDayScript(X, O) X(O, int, TotolMoney, 0, 0) X(O, int, TotolScore, 0, 0) X(O, int, ScoreAnim, 0, 0)
// Kept apart from the EndDayScript totals under an owner of its own, so writing a festival result
// leaves TotolMoney and TotolScore untouched.
#define HD_FIELDS_EndFestivalControl(X, O) \
  X(O, int, FestTotolMoney, 0, 0) X(O, int, FestTotolScore, 0, 0) X(O, int, FestRankAnim, 0, 0)
#define HD_FIELDS_Wheels(X, O) X(O, int, SpinKnob, 0, 0) X(O, int, Ball, 0, 0)
// The popup's controller reads this in Start and sets it once its request has been answered. It is
// kept here because a field of the controller would start afresh with each new instance and the
// check would repeat. It is not marked for the progress block, and its starting value of false
// lets a new run of the program check again. The owner shares the controller's class name, but
// world().NewUpdatesPopupUI is this record and not the controller.
#define HD_FIELDS_NewUpdatesPopupUI(X, O) X(O, bool, isAlreadyCheckedForUpdates, false, 0)

// Every owner, in one list: OWNER(Name).
#define HD_WORLD_OWNERS(OWNER)                                                                            \
  OWNER(HomeController)                                                                                   \
  OWNER(DataSave) OWNER(Collection) OWNER(Player) OWNER(GameController) OWNER(HookClick) OWNER(SpinClick) \
      OWNER(LongClickButton) OWNER(BaitOnFish) OWNER(TankIconBar) OWNER(CatHarth) OWNER(FollowThePath)    \
          OWNER(fishTriggerScript) OWNER(EndDayScript) OWNER(EndFestivalControl) OWNER(Wheels)            \
              OWNER(NewUpdatesPopupUI)
