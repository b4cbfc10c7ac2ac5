/*
 * Runs a fixed pool of particles and a table of emitters in two stages. The logic tick rolls the
 * emitters, steps the wind and ages the active particles, but merely counts the flight they owe in
 * pending. BuildVisibleList later applies that debt to particles whose stored node lies in the
 * view, draws some at once and files the others by node row, so it has to run before DrawRow in a
 * frame. The spawn functions take a free slot, fill it from a type, set movement, speeds and
 * place, and mark it active last. Types, effects and grid sizes are looked up in shared tables at
 * the time of use.
 */
#include "engine/particles/ParticleSystem.h"

#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/view/MapView.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NJ7Engine
{

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::g_MapGridSizes;

namespace
{
// A logic height unit as a fraction of the highest height.
constexpr double kHeightUnit = 0.004;
// Caps a flight whose speed along its longer axis is zero or tiny, which also keeps the tick count
// within an unsigned.
constexpr unsigned kMaxFlightTicks = 1000000;
constexpr double kPi = 3.14159265358979323846;

// A map pixel of a particle as an int: positions and offsets read from a save game can lie far
// off the map, and a double beyond the int range has no int.
int ToPixel(double value) { return int(std::clamp(value, -double(1 << 29), double(1 << 29))); }

// The map pixel a particle is drawn at before the view transform (its height not yet lifted).
Grundbau::CPoint MapPoint(const SParticle& p, const SViewMetrics& m)
{
    // The offsets have opposite signs: screenX moves right, while screenY is subtracted and so
    // lifts the particle, as its height does. On a map 6400 pixels wide, x 0.5 with screenX 10
    // gives pixel 3210.
    return Grundbau::CPoint(ToPixel(p.position.x * m.mapWidthPixels + p.position.screenX),
                            ToPixel(p.position.y * m.mapHeightPixels - p.position.screenY));
}

// At least 1, because speeds and places are divided by it even when no map has set the grid sizes.
double NodeWidth() { return std::max<double>(g_MapGridSizes.nodeWidth, 1); }
double NodeHeight() { return std::max<double>(g_MapGridSizes.nodeHeight, 1); }

const SParticleType* TypeOf(int index)
{
    // Null as well when the type table does not exist, so callers check the result before using
    // it.
    const CParticleTypes* types = CParticleTypes::GetInstance();
    return types ? types->GetType(index) : nullptr;
}

const SParticleFrameList* FrameListOf(const SParticle& p)
{
    // The list depends on both type and valency, so both must be set before this is called, and a
    // change of valency can change the number of frames.
    const SParticleType* type = TypeOf(p.type);
    return type ? type->FindFrameList(unsigned(p.valency)) : nullptr;
}

int MunitionType(int munition)
{
    // Returns -1 without a table; callers take a negative type as no particle for this munition.
    const CParticleTypes* types = CParticleTypes::GetInstance();
    return types ? types->GetMunitionType(munition) : -1;
}

// Height 250 becomes 1.0, the top of the scale; l_DrawParticle multiplies by 250 to get back.
double GroundAt(const CMapPos& node) { return CLogicMap::GetNodeHeight(node) * kHeightUnit; }

void PlaceAt(SParticlePosition& place, const CMapPos& node)
{
    // Odd rows lie half a node further right. On a grid 64 wide, node (3, 5) gets 3/64 + 1/128,
    // which is 3.5/64; NearestNode takes the same half off again.
    place.x = node.x / NodeWidth() + ((node.y & 1) ? 1.0 / (2 * NodeWidth()) : 0.0);
    place.y = node.y / NodeHeight();
}
} // namespace

// ---- one particle ----

void SParticle::InitFromType(int typeIndex)
{
    type = typeIndex;
    // Slots are reused without being cleared, and fields not set in this method, such as target,
    // arc and the steps, still hold the values of the slot's last particle.
    fixedFrame = useMapHeights = wind = groundCollision = translucent = drawBottom = false;
    movement = PM_Still;
    ageFrames = 0;
    pending = 0;
    frame = 0;
    const SParticleType* record = TypeOf(typeIndex);
    maxValency = record ? record->maxValency : 0;
    // Starts at the last valency, and has to be set before the frame list is looked up by it.
    valency = maxValency - 1;
    const SParticleFrameList* list = FrameListOf(*this);
    // Without another lifetime a particle lives one tick per frame of its list, or 100 ticks when
    // it has no list.
    remaining = list ? unsigned(list->frames.size()) : 100;
}

void SParticle::SetSpeeds(int a, int b, int c)
{
    // The horizontal arguments are hundredths of a node per tick, turned into fractions of the
    // grid: 50 is half a node.
    speedX = a * 0.01 / NodeWidth();
    // Hundredths of a logic height unit per tick: 100 gives 0.004, one whole unit.
    speedHeight = b * 0.00004;
    speedY = c * 0.01 / NodeHeight();
}

CMapPos SParticle::NearestNode() const
{
    // The row is rounded first because its parity decides whether half a node comes off x. The
    // result may lie off the map, so callers clamp it before a map lookup.
    const int y = int(std::lround(position.y * NodeHeight()));
    const int x = int(std::lround(position.x * NodeWidth() - ((y & 1) ? 0.5 : 0.0)));
    return CMapPos(x, y);
}

void SParticle::SetPosition(const CMapPos& node, int offsetX, int offsetY, int extraHeight)
{
    PlaceAt(position, node);
    position.height = 0;
    // useMapHeights must be set before this call; without it the height stays 0 and extraHeight
    // has no effect.
    if (useMapHeights)
    {
        // Clamping a copy gives a node off the map the height of the border while its place stays
        // outside.
        CMapPos clamped = node;
        clamped.Clamp();
        ground = GroundAt(clamped);
        // Ground 100 with 20 extra gives 0.48; the sum is held at the top of the scale.
        position.height = std::min(ground + extraHeight * kHeightUnit, 1.0);
    }
    position.screenX = offsetX;
    position.screenY = offsetY;
    const CMapPos nearest = NearestNode();
    // The stored node serves as the visibility test and row key in BuildVisibleList. Screen
    // offsets do not count towards it.
    nodeX = int16_t(nearest.x);
    nodeY = int16_t(nearest.y);
}

void SParticle::SetTarget(const CMapPos& node, int offsetX, int offsetY, int extraHeight)
{
    PlaceAt(target, node);
    target.height = 0;
    if (useMapHeights)
    {
        CMapPos clamped = node;
        clamped.Clamp();
        target.height = GroundAt(clamped);
    }
    // Unlike in SetPosition, the extra height counts here even when map heights are off.
    target.height = std::min(target.height + extraHeight * kHeightUnit, 1.0);
    target.screenX = offsetX;
    target.screenY = offsetY;
    // With a flying movement already set, the duration follows from the speeds. A caller that
    // wants a given duration sets the movement after this call, as SpawnMissile does.
    if (movement == PM_Straight || movement == PM_Arc)
        ComputeStepsFromSpeed();
}

void SParticle::l_ComputeSteps(double ticks, bool fromSpeed)
{
    // The differences run from target to position, which is why Move subtracts the steps.
    const double dx = position.x - target.x, dy = position.y - target.y, dh = position.height - target.height;
    const double m = std::max(std::fabs(dx), std::fabs(dy));
    if (fromSpeed)
    {
        // The longer axis decides the duration: a distance of 0.2 at speed 0.01 takes 20 ticks. A
        // zero speed takes the cap instead of dividing by zero.
        if (std::fabs(dx) < std::fabs(dy))
            ticks = speedY != 0 ? std::fabs(dy) / std::fabs(speedY) : kMaxFlightTicks;
        else
            ticks = speedX != 0 ? std::fabs(dx) / std::fabs(speedX) : kMaxFlightTicks;
        ticks = std::min(ticks, double(kMaxFlightTicks));
    }
    else if (ticks > 0)
    {
        speedX = dx / ticks;
        speedY = dy / ticks;
    }
    if (m != 0)
    {
        // Scaled by the longer map distance, so the direction along that axis is 1 or -1 and the
        // others are relative to it.
        directionX = dx / m;
        directionHeight = dh / m;
        directionY = dy / m;
    }
    if (movement == PM_Straight || movement == PM_Arc)
    {
        total = remaining = unsigned(ticks);
        // Replaces the speed from SetSpeeds. Multiplied by directionHeight it gives dh / ticks, so
        // the height difference is spread evenly over the flight.
        speedHeight = ticks > 0 ? m / ticks : 0;
        // base follows the straight line from start to target, and Move adds the bulge of the arc
        // on top of it.
        if (movement == PM_Arc)
            base = position.height;
    }
    else
        remaining = 1;
    // For a given duration speedX and speedY already carry the sign. Multiplying them by the
    // direction as well would turn a negative difference positive and send the particle away from
    // its target.
    if (!fromSpeed)
    {
        // The steps of a flight of a given duration: the per-tick differences themselves.
        stepX = speedX;
        stepY = speedY;
        stepHeight = speedHeight * directionHeight;
    }
    else
    {
        stepX = speedX * directionX;
        stepHeight = speedHeight * directionHeight;
        stepY = speedY * directionY;
    }
    // At least one step, so that a flight of no ticks does not divide by zero.
    const double steps = std::max<double>(remaining, 1);
    screenStepX = (position.screenX - target.screenX) / steps;
    screenStepY = (position.screenY - target.screenY) / steps;
}

void SParticle::ComputeStepsFromSpeed() { l_ComputeSteps(0, true); }

// A duration of 0 counts as 1, which keeps the divisions by ticks valid.
void SParticle::ComputeStepsForDuration(unsigned ticks) { l_ComputeSteps(double(std::max(ticks, 1u)), false); }

void SParticle::ComputeArcHeight()
{
    // First guess for the bulge, raised below where the ground would be hit. The steps, remaining
    // and total must be computed before this, since the path is sampled from them.
    arc = position.height + (position.height <= target.height ? 0.1 : 0.0);
    arc = std::min(arc, 1.0);
    // The walk below moves the particle's own position because NearestNode works on it; it is put
    // back at the end.
    const SParticlePosition saved = position;
    const int16_t savedX = nodeX, savedY = nodeY;
    // Samples the path every fifth tick, so ground between two samples is not looked at.
    for (long n = long(remaining); n > 0; n -= 5)
    {
        position.x -= 5 * stepX;
        position.y -= 5 * stepY;
        const double f = 1.0 - double(n) / std::max<double>(total, 1) - 0.5;
        double groundHere = 0;
        CMapPos node = NearestNode();
        node.Clamp();
        if (useMapHeights)
            groundHere = GroundAt(node);
        // f runs from -0.5 at the start to 0.5 at the end, so the bulge is 0 at both ends, 0.75 x
        // arc at a quarter of the way and the full arc in the middle.
        const double height = position.height - ((2 * f) * (2 * f) - 1) * arc;
        // Ground at 0.6 that the path would run into sets the arc to 0.7.
        if (height < groundHere)
            arc = groundHere + 0.1;
    }
    arc = std::min(arc, 1.0);
    position = saved;
    nodeX = savedX;
    nodeY = savedY;
}

void SParticle::UpdateValencyByAge()
{
    // ageFrames 0 means the valency does not follow age; a total of 0 has no age to divide by.
    if (ageFrames == 0 || total == 0)
        return;
    // With maxValency 8 and 25 of 100 ticks remaining, byAge is 2. ageFrames 1 uses that and
    // counts down over the life; another value gives 8 - 2 - 1 = 5 and counts up. The product is
    // 64 bits wide so that long lives do not overflow it.
    const int byAge = int(int64_t(maxValency) * remaining / total);
    valency = ageFrames == 1 ? byAge : maxValency - byAge - 1;
}

void SParticle::UpdateGroundHeight()
{
    CMapPos node = NearestNode();
    node.Clamp();
    // The ground is looked up again only when the particle has reached another node.
    if (node.x == nodeX && node.y == nodeY)
        return;
    // Also moves the particle to another row of the visible list, since that is sorted by this
    // node.
    nodeX = int16_t(node.x);
    nodeY = int16_t(node.y);
    ground = GroundAt(node);
}

void SParticle::EnableWind()
{
    // Call this after the movement is set, because it swaps the movement for its wind variant. A
    // straight or arc flight keeps its movement but still drifts through the wind flag.
    if (movement == PM_Still)
        movement = PM_GroundWithWind;
    else if (movement == PM_Rise)
        movement = PM_RiseWithWind;
    else if (movement == PM_Fall)
        movement = PM_FallWithWind;
    wind = true;
}

void SParticle::Move()
{
    // Takes the whole debt at once. The steps are constant per tick, so five owed ticks land where
    // five single moves would.
    const double n = pending;
    pending = 0;
    switch (movement)
    {
    case PM_Straight:
        position.x -= n * stepX;
        position.y -= n * stepY;
        position.height -= n * stepHeight;
        position.screenX -= n * screenStepX;
        position.screenY -= n * screenStepY;
        break;
    case PM_Arc:
    {
        position.x -= n * stepX;
        position.y -= n * stepY;
        base -= n * stepHeight;
        // Worked out from the remaining life rather than from n, so the height is right however
        // many ticks were skipped. Halfway, with 20 of 40 remaining, f is 0 and the full arc is
        // added.
        const double f = 1.0 - double(remaining) / std::max<double>(total, 1) - 0.5;
        position.height = std::min(base - ((2 * f) * (2 * f) - 1) * arc, 1.0);
        // The flight crosses nodes, so the stored node follows it for the row order and the
        // visibility test.
        const CMapPos node = NearestNode();
        nodeX = int16_t(node.x);
        nodeY = int16_t(node.y);
        position.screenX -= n * screenStepX;
        position.screenY -= n * screenStepY;
        break;
    }
    case PM_Rise:
    case PM_RiseWithWind:
        position.height += n * speedHeight;
        // 1 is the top of the height scale, and a rising particle ends there.
        if (position.height > 1)
            active = false;
        break;
    case PM_Fall:
        position.height -= n * speedHeight;
        // The ground is the one SetPosition found, as nothing carries this movement sideways to
        // another node.
        if (position.height < ground)
        {
            if (groundCollision)
                active = false;
            else
                position.height = ground;
        }
        break;
    case PM_FallWithWind:
        // Wind may have carried the particle to another node, so the ground is brought up to date
        // before the comparison.
        UpdateGroundHeight();
        position.height -= n * speedHeight;
        if (position.height < ground)
        {
            // After several owed ticks the particle is set on the ground. After a single one the
            // fall is just taken back, so it holds its height.
            if (groundCollision)
                active = false;
            else if (n > 1)
                position.height = ground;
            else
                position.height += speedHeight;
        }
        break;
    case PM_GroundWithWind:
        UpdateGroundHeight();
        // Follows rising ground only: where the ground falls away, the particle keeps its height.
        // After a single tick it climbs by one step, after several it is put on the ground at
        // once.
        if (ground > position.height)
        {
            if (groundCollision)
                active = false;
            else if (n > 1)
                position.height = ground;
            else
                position.height += speedHeight;
        }
        break;
    default:
        break;
    }
}

// ---- wind ----

void SParticleWind::Update()
{
    const double radians = angle * kPi / 180.0;
    cosAngle = std::cos(radians);
    sinAngle = std::sin(radians);
    strengthX = levelX * 0.01 / NodeWidth();
    strengthY = levelY * 0.01 / NodeHeight();
    // The drift is what l_Age adds to a position per tick. A level of 4 along an axis is at most
    // 0.04 of a node.
    driftX = strengthX * cosAngle;
    driftY = strengthY * sinAngle;
}

void SParticleWind::Turn(int delta)
{
    angle += delta;
    if (angle < 0 || angle > 360)
        angle = 0;
}

void SParticleWind::Change(Grundbau::CCrtRandom& random)
{
    // The turn lies between -40 and 50 degrees, so on the whole the angle grows. Turn does not
    // refresh the drift, which is why Update follows once the levels are drawn too.
    Turn(random.Next() % 91 - 40);
    levelX = random.Next() % 5;
    levelY = random.Next() % 5;
    Update();
}

void SParticleWind::Step(Grundbau::CCrtRandom& random)
{
    if (++counter > CParticleSystem::kWindTurnTicks)
    {
        counter = 0;
        Change(random);
    }
}

// ---- the system ----

CParticleSystem::CParticleSystem()
{
    Reset();
    // The callback is static and finds the system through GetInstance; the destructor has to take
    // back both subscriptions.
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_Tick, &CParticleSystem::OnEvent, 0, 1);
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_LogicMap, &CParticleSystem::OnEvent, 0, 1);
}

CParticleSystem::~CParticleSystem()
{
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_Tick, &CParticleSystem::OnEvent, 0);
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_LogicMap, &CParticleSystem::OnEvent, 0);
}

void CParticleSystem::Reset()
{
    m_wind = SParticleWind();
    m_wind.levelX = l_Rand() % 5;
    m_wind.levelY = l_Rand() % 5;
    m_wind.angle = l_Rand() % 361;
    m_wind.Update();
    // Clears just the slots handed out since the last reset, so code that writes to a slot must
    // have raised m_touchedParticles.
    std::fill(m_particles, m_particles + m_touchedParticles, SParticle());
    m_touchedParticles = 0;
    m_highestParticle = 0;
    m_rowCount = 0;
    std::memset(m_emitters, 0, sizeof m_emitters);
    m_highestEmitter = 0;
}

bool CParticleSystem::OnEvent(int event, int, int, int, int)
{
    CParticleSystem* system = GetInstance();
    if (!system)
        return true;
    if (event == NJ7Logic::LE_Tick)
        system->Tick();
    else if (event == NJ7Logic::LE_LogicMap)
        system->Reset();
    return true;
}

SParticle* CParticleSystem::AllocParticle()
{
    // The slot is not marked as taken: until the caller sets active, the next call returns the
    // same one. It also still holds the data of its last particle.
    for (int i = 0; i < kParticles; ++i)
        if (!m_particles[i].active)
        {
            m_highestParticle = std::max(m_highestParticle, i);
            m_touchedParticles = std::max(m_touchedParticles, i + 1);
            return &m_particles[i];
        }
    return nullptr;
}

int CParticleSystem::CountActive() const
{
    int count = 0;
    // m_highestParticle is an index, not a count, hence the <=. It is 0 both for an empty pool and
    // when only slot 0 is in use.
    for (int i = 0; i <= m_highestParticle && i < kParticles; ++i)
        count += m_particles[i].active ? 1 : 0;
    return count;
}

void CParticleSystem::SpawnSmoke(const CMapPos& node, int height, int lifetime)
{
    // Looked up by name on the first call and kept from then on.
    static const int s_smoke = FindParticleTypeIndex("Smoke.org");
    SParticle* p = AllocParticle();
    if (!p)
        return;
    // A puff lives at least two ticks, so that half its life is a spread to draw from.
    const unsigned life = unsigned(std::max(lifetime, 2));
    p->InitFromType(s_smoke);
    // Set before EnableWind, which turns it into PM_FallWithWind.
    p->movement = PM_Fall;
    p->EnableWind();
    p->useMapHeights = true;
    p->total = life;
    // Puffs start at different points of their life: with life 100, remaining lies between 51 and
    // 100 while total stays 100.
    p->remaining = life - unsigned(l_Rand()) % (life / 2);
    p->SetSpeeds(50, 100, 50);
    p->SetPosition(node, 0, 0, height);
    p->owner = 0;
    p->active = true;
}

void CParticleSystem::SpawnMissile(const CMapPos& from, int fromHeight, const CMapPos& to, int fromOffsetX,
                                   int fromOffsetY, int toOffsetX, int toOffsetY, int munition, int ticks)
{
    const int type = MunitionType(munition);
    if (type < 0)
        return;
    SParticle* p = AllocParticle();
    if (!p)
        return;
    p->InitFromType(type);
    p->useMapHeights = true;
    p->SetPosition(from, fromOffsetX, fromOffsetY, fromHeight);
    p->SetTarget(to, toOffsetX, toOffsetY, 0);
    // Set after SetTarget, so that the duration comes from ticks and not from the speeds.
    p->movement = PM_Arc;
    p->ComputeStepsForDuration(unsigned(std::max(ticks, 1)));
    const SParticleType* record = TypeOf(type);
    // The sprite of such a type shows its flight direction. fixedFrame stops the frame animation
    // and makes l_MoveVisible choose the valency from the movement on screen.
    if (record && record->directionValency)
    {
        p->fixedFrame = true;
        p->storedValency = p->valency;
    }
    else
        p->UpdateValencyByAge();
    // Comes after the steps and places are set, because it samples the flight they describe.
    p->ComputeArcHeight();
    p->active = true;
}

void CParticleSystem::SpawnEffect(int effect, const CMapPos& node, int valency, int owner)
{
    const CParticleEffects* effects = CParticleEffects::GetInstance();
    const SParticleEffect* record = effects ? effects->GetEffect(effect) : nullptr;
    if (!record || record->particleType < 0)
        return;
    SParticle* p = AllocParticle();
    if (!p)
        return;
    p->InitFromType(record->particleType);
    p->useMapHeights = record->useMapHeights;
    if (record->useWind)
        p->EnableWind();
    // Replaces the movement EnableWind may have chosen, so the record decides; the wind flag stays
    // on and the drift still applies.
    p->movement = record->movement;
    if (record->lifetime != 0)
        p->total = p->remaining = unsigned(record->lifetime);
    // Lets the effect begin part-way through its life.
    if (record->startLifetime != 0)
        p->remaining = unsigned(record->startLifetime);
    p->SetSpeeds(record->speedX, record->speedHeight, record->speedY);
    const CMapPos at(node.x + record->spawnOffsetX, node.y + record->spawnOffsetY);
    p->SetPosition(at, record->pixelOffsetX, record->pixelOffsetY, record->deltaHeight);
    p->SetTarget(at, record->pixelOffsetX, record->pixelOffsetY, record->deltaHeight);
    p->valency = valency;
    p->owner = owner;
    p->drawBottom = record->drawBottom;
    p->active = true;
}

void CParticleSystem::SpawnEffectAt(int effect, const CMapPos& node, int owner) { SpawnEffect(effect, node, 0, owner); }

void CParticleSystem::SpawnEffectToward(int effect, const CMapPos& node, const CMapPos& other, int owner)
{
    const CParticleEffects* effects = CParticleEffects::GetInstance();
    const SParticleEffect* record = effects ? effects->GetEffect(effect) : nullptr;
    const SParticleType* type = record ? TypeOf(record->particleType) : nullptr;
    const int maxValency = type ? type->maxValency : 0;
    // Maps the angle onto the valencies: 90 degrees with maxValency 8 gives 2. Without a record
    // the valency is 0, and SpawnEffect then does nothing.
    SpawnEffect(effect, node, maxValency * NJ7Logic::GetAngleToward(node.x, node.y, other.x, other.y) / 360, owner);
}

void CParticleSystem::l_SpawnFromGenerator(const SParticleGenerator& g, const CMapPos& node, int offsetX, int offsetY)
{
    SParticle* p = AllocParticle();
    if (!p)
        return;
    p->InitFromType(g.particleType);
    p->movement = g.movement;
    p->SetSpeeds(g.speedX, g.speedHeight, g.speedY);
    p->useMapHeights = g.useMapHeights;
    if (g.useWind)
        p->EnableWind();
    p->total = p->remaining = unsigned(std::max(g.lifetime, 0));
    // Shortens the life at random: lifetime 100 with spread 30 leaves 71 to 100 ticks. total stays
    // 100, so the particle counts as already aged.
    if (g.lifetimeSpread > 0)
        p->remaining = unsigned(g.lifetime - l_Rand() % g.lifetimeSpread);
    p->ageFrames = g.ageFrames;
    p->SetPosition(node, offsetX, offsetY, g.heightOffset);
    p->groundCollision = g.groundCollision;
    p->active = true;
}

void CParticleSystem::l_SpawnTrail(const SParticle& parent)
{
    const SParticleType* type = TypeOf(parent.type);
    if (!type)
        return;
    SParticle* p = AllocParticle();
    if (!p)
        return;
    // A different spawn type gives a drifting particle of that type; the parent's own type gives a
    // fading still copy of the parent.
    if (type->spawnType != parent.type)
    {
        p->InitFromType(type->spawnType);
        p->movement = PM_Fall;
        p->EnableWind();
        p->total = p->remaining = 4;
        p->SetSpeeds(50, 100, 50);
        p->useMapHeights = parent.useMapHeights;
        // Copied rather than set through SetPosition, so the trail starts at the parent's height
        // in flight and not at the ground.
        p->position = parent.position;
        p->target = parent.target;
        p->nodeX = parent.nodeX;
        p->nodeY = parent.nodeY;
        p->ground = parent.ground;
        p->previousX = parent.previousX;
        p->previousY = parent.previousY;
    }
    else
    {
        *p = parent;
        p->fixedFrame = false;
        p->total = p->remaining = 4;
        p->movement = PM_Still;
        // Makes the copy fade as it ages, and keeps Tick from giving it a trail of its own or
        // turning it into a lying arrow.
        p->translucent = true;
    }
    p->active = true;
}

bool CParticleSystem::AddEmitter(int generator, int nodeX, int nodeY, int offsetX, int offsetY, int probability,
                                 int key)
{
    for (int i = 0; i < kEmitters; ++i)
    {
        SParticleEmitter& emitter = m_emitters[i];
        if (emitter.used)
            continue;
        // The zeroed enabled flag leaves the new emitter idle until EnableEmitters is called with
        // its key.
        std::memset(&emitter, 0, sizeof emitter);
        emitter.nodeX = int16_t(nodeX);
        emitter.nodeY = int16_t(nodeY);
        emitter.offsetX = offsetX;
        emitter.offsetY = offsetY;
        emitter.probability = probability;
        emitter.generator = generator;
        emitter.key = key;
        emitter.used = 1;
        if (i + 1 > m_highestEmitter)
            m_highestEmitter = i + 1;
        return true;
    }
    return false;
}

void CParticleSystem::EnableEmitters(int key)
{
    for (int i = 0; i < m_highestEmitter && i < kEmitters; ++i)
        if (m_emitters[i].used && m_emitters[i].key == key)
            m_emitters[i].enabled = 1;
}

void CParticleSystem::RemoveEmitters(int key)
{
    for (int i = 0; i < m_highestEmitter && i < kEmitters; ++i)
        if (m_emitters[i].used && m_emitters[i].key == key)
        {
            m_emitters[i].key = -1;
            m_emitters[i].used = 0;
        }
    // m_highestEmitter is one past the last used slot. Gaps below it remain and are filled first
    // by AddEmitter.
    while (m_highestEmitter > 0 && !m_emitters[m_highestEmitter - 1].used)
        --m_highestEmitter;
}

void CParticleSystem::l_RunEmitters()
{
    for (int i = 0; i < m_highestEmitter && i < kEmitters; ++i)
    {
        const SParticleEmitter& e = m_emitters[i];
        // The random number is drawn only for enabled emitters. A probability of 100 fires each
        // tick, 0 never.
        if (!e.used || !e.enabled || l_Rand() % 100 >= e.probability)
            continue;
        const SParticleGenerator* g = m_generators.GetGenerator(e.generator);
        if (!g)
            continue;
        CMapPos node(e.nodeX, e.nodeY);
        if (g->area)
        {
            // Spreads around the emitter's node: areaX 5 gives offsets from -2 to 2, areaX 4 from
            // -2 to 1. The test keeps a zero size out of the modulo.
            if (g->areaX > 0)
                node.x = int16_t(node.x + l_Rand() % g->areaX - (g->areaX >> 1));
            if (g->areaY > 0)
                node.y = int16_t(node.y + l_Rand() % g->areaY - (g->areaY >> 1));
        }
        l_SpawnFromGenerator(*g, node, e.offsetX, e.offsetY);
    }
}

// One tick of age; false when the particle died of it.
bool CParticleSystem::l_Age(SParticle& p)
{
    // Tested before counting down, so a particle whose remaining drops to 0 lives on until the
    // next tick.
    if (p.remaining == 0)
    {
        p.active = false;
        return false;
    }
    --p.remaining;
    ++p.pending;
    if (!p.fixedFrame)
    {
        ++p.frame;
        const SParticleFrameList* list = FrameListOf(p);
        const SParticleType* type = TypeOf(p.type);
        // A type that does not loop dies with its last frame, even if it has ticks remaining.
        if (!list || p.frame >= int(list->frames.size()))
        {
            if (type && type->loop)
                p.frame = 0;
            else
            {
                p.active = false;
                return false;
            }
        }
    }
    if (p.wind)
    {
        // Drift is applied at once and not owed like the flight, because the wind may have changed
        // by the time a view shows the particle.
        p.position.x += m_wind.driftX;
        p.position.y += m_wind.driftY;
    }
    return true;
}

// An arrow that dies on free ground comes to lie where it was aimed.
bool CParticleSystem::l_ReviveArrow(SParticle& p)
{
    CMapPos node = p.NearestNode();
    node.Clamp();
    const NJ7Logic::SLogicMapNode* logic = CLogicMap::GetNodeChecked(node);
    // The arrow stays dead where the node is blocked or holds a moveable. The node tested is the
    // one it died over, not its target.
    if (!logic || logic->IsBlocked() || logic->firstMoveable >= 0)
        return false;
    if (logic->kind == NJ7Logic::NK_Landscape && logic->LandscapeType() != 0 && logic->owner != 255)
        return false;
    p.movement = PM_Still;
    p.translucent = false;
    p.pending = 0;
    p.fixedFrame = false;
    p.type = kLyingArrowType;
    // Takes over the target's height and screen offsets too; the owed ticks were dropped above so
    // that nothing moves it from there.
    p.position = p.target;
    p.active = true;
    p.total = kLyingArrowTicks;
    p.remaining = kLyingArrowTicks - 1;
    return true;
}

void CParticleSystem::l_LowerHighest(int died, int lastActive)
{
    // Only the death of the topmost particle lowers the bound, down to the last live one this pass
    // has seen, or to 0 if there was none.
    if (died == m_highestParticle)
        m_highestParticle = std::max(lastActive, 0);
}

void CParticleSystem::Tick()
{
    // Runs before the aging loop, so new particles are normally aged in the same tick.
    l_RunEmitters();
    m_wind.Step(m_random);
    const int arrows = MunitionType(1);
    int lastActive = -1;
    // Fixed before the loop: trails placed beyond it are first aged on the next tick.
    const int highest = m_highestParticle;
    for (int i = 0; i <= highest && i < kParticles; ++i)
    {
        SParticle& p = m_particles[i];
        if (!p.active)
            continue;
        const bool lives = l_Age(p);
        if (lives)
        {
            const SParticleType* type = TypeOf(p.type);
            // No trail on the first tick of a full life. pending is 1 only if the flight was
            // applied since the last tick, so particles out of view do not pile up trails on one
            // spot.
            if (p.remaining + 1 < p.total && p.pending == 1 && type && type->hasSpawn && !p.translucent)
                l_SpawnTrail(p);
            lastActive = i;
            continue;
        }
        // Arrows of the munition table's type 1 come to lie; the lying type never again.
        if (!p.translucent && arrows >= 0 && p.type == arrows && l_ReviveArrow(p))
        {
            lastActive = i;
            continue;
        }
        l_LowerHighest(i, lastActive);
    }
}

bool CParticleSystem::l_MoveVisible(SParticle& p, const CMapView& view)
{
    // Several frames may be drawn between two ticks; without owed ticks there is nothing to apply.
    if (p.pending == 0)
        return p.active;
    if (p.fixedFrame)
    {
        // Remembers the screen point before the move, from which the flight direction is worked
        // out afterwards.
        const Grundbau::CPoint point = view.MapPixelToView(MapPoint(p, view.GetMetrics()), false);
        p.previousX = point.x;
        p.previousY = point.y;
    }
    else
        p.UpdateValencyByAge();
    const SParticleFrameList* list = FrameListOf(p);
    const SParticleType* type = TypeOf(p.type);
    if (!list)
    {
        p.active = false;
        return false;
    }
    // The valency may just have changed, and its frame list can be shorter than the one l_Age
    // checked against.
    if (!p.fixedFrame && p.frame >= int(list->frames.size()))
    {
        if (type && type->loop)
            p.frame = 0;
        else
        {
            p.active = false;
            return false;
        }
    }
    p.Move();
    if (p.fixedFrame && p.active)
    {
        const Grundbau::CPoint point = view.MapPixelToView(MapPoint(p, view.GetMetrics()), false);
        // Movement towards larger y gives 0 degrees, towards larger x 90. The height is not part
        // of either point, so the arc does not tilt the direction.
        double a = 90.0 - std::atan2(double(point.y - p.previousY), double(point.x - p.previousX)) * 180.0 / kPi;
        if (a < 0)
            a += 360.0;
        // With maxValency 8 a sector is 40 degrees wide: 90 degrees gives 2, while 350 gives 8,
        // which wraps round to 0.
        p.valency = int(a * (p.maxValency + 1) / 360.0);
        if (p.valency == p.maxValency)
            p.valency = 0;
    }
    return p.active;
}

void CParticleSystem::BuildVisibleList(CMapView& view, Grundbau::CBitmap& target)
{
    m_rowCount = 0;
    const NJ7Logic::CMapRect& rect = view.GetVisibleNodes().rect;
    const bool exploredOnly = (view.GetDisplayFlags() & kViewExploredOnly) != 0;
    const int player = view.GetWatchedPlayer();
    int lastActive = -1;
    const int highest = m_highestParticle;
    for (int i = 0; i <= highest && i < kParticles; ++i)
    {
        SParticle& p = m_particles[i];
        if (!p.active)
            continue;
        // Particles outside the view are skipped with their debt intact, which saves the work of
        // moving them.
        if (p.nodeX < rect.x || p.nodeX >= rect.x + rect.width || p.nodeY < rect.y || p.nodeY >= rect.y + rect.height)
        {
            lastActive = i;
            continue;
        }
        if (!l_MoveVisible(p, view))
        {
            l_LowerHighest(i, lastActive);
            continue;
        }
        lastActive = i;
        // Tested after the move, so a particle on unexplored ground still flies on and is merely
        // not drawn.
        if (exploredOnly && player >= 0 && player < 16 && !CLogicMap::IsExplored(player, CMapPos(p.nodeX, p.nodeY)))
            continue;
        // Drawn right away and kept out of the rows, so it lies beneath what DrawRow paints later.
        if (p.drawBottom)
        {
            l_DrawParticle(view, target, p);
            continue;
        }
        SRow* row = nullptr;
        for (int r = 0; r < m_rowCount && !row; ++r)
            if (m_rows[r].key == p.nodeY)
                row = &m_rows[r];
        if (!row)
        {
            // Beyond the limit of rows, or of particles in a row, a particle is left out of this
            // frame but stays alive.
            if (m_rowCount >= kRows)
                continue;
            row = &m_rows[m_rowCount++];
            row->key = p.nodeY;
            row->count = 0;
        }
        if (row->count < kRowParticles)
            row->particles[row->count++] = i;
    }
}

void CParticleSystem::DrawRow(CMapView& view, Grundbau::CBitmap& target, int rowY)
{
    for (int r = 0; r < m_rowCount; ++r)
        if (m_rows[r].key == rowY)
            for (int k = 0; k < m_rows[r].count; ++k)
                l_DrawParticle(view, target, m_particles[m_rows[r].particles[k]]);
}

void CParticleSystem::l_DrawParticle(CMapView& view, Grundbau::CBitmap& target, const SParticle& p)
{
    const SViewMetrics& m = view.GetMetrics();
    Grundbau::CPoint at = MapPoint(p, m);
    if (p.useMapHeights)
        at.y -= view.HeightToPixels(ToPixel(p.position.height * 250));
    const Grundbau::CPoint point = view.MapPixelToView(at, false);
    // This munition is drawn as a plain white disc without a sprite. The test for >= 0 keeps an
    // unset type from matching a missing munition, as both are -1.
    if (p.type >= 0 && p.type == MunitionType(3))
    {
        target.FillCircleRGB(point.x, point.y, 3, Grundbau::CColor(255, 255, 255));
        return;
    }
    const SParticleType* type = TypeOf(p.type);
    const SParticleFrameList* list = FrameListOf(p);
    if (!type || !type->bobLibrary || !list || p.frame < 0 || p.frame >= int(list->frames.size()))
        return;
    const int bob = list->frames[size_t(p.frame)];
    Grundbau::CRect rect;
    if (!type->bobLibrary->GetBobRect(bob, rect))
        return;
    // Tests the sprite's own rectangle, so one that reaches in from outside the bitmap is still
    // drawn.
    if (point.x + rect.x + rect.width <= 0 || point.y + rect.y + rect.height <= 0 ||
        point.x + rect.x >= target.GetWidth() || point.y + rect.y >= target.GetHeight())
        return;
    // On the ground a particle takes the shade of its node; above it a fixed 128.
    const int brightness = p.position.height <= p.ground ? view.GetNodeShade(CMapPos(p.nodeX, p.nodeY)) : 128;
    Grundbau::CPalette* palette = nullptr;
    // This kind is coloured by its owner, and the brightness has no effect on it.
    if (type->specialType == 1)
    {
        if (const CHumanGraphics* humans = CHumanGraphics::GetInstance())
            palette = humans->GetPlayerHumanPalette(p.owner);
    }
    else if (const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance())
        if (const SGfxPalette256* record = palettes->GetPalette256(type->palette))
            palette = record->GetShadePalette(brightness);
    // A type without a palette to draw with shows nothing.
    if (!palette)
        return;
    const Grundbau::CBobManager& bobs = *type->bobLibrary;
    if (p.translucent || type->bobType == 1)
    {
        if (p.total == 0)
            return;
        // Fades with age: with total 4 and remaining 3 the weight is 256 - 64 = 192, and at
        // remaining 0 it is 0.
        const int weight = 256 - int(int64_t(p.total - p.remaining) * 256 / p.total);
        bobs.PrintBob_Translucent(bob, target, weight, point.x, point.y, palette);
        return;
    }
    switch (type->bobType)
    {
    case 0:
        bobs.PrintBob(bob, target, point.x, point.y, palette);
        break;
    case 2:
        bobs.PrintBob_Alpha(bob, target, point.x, point.y, palette);
        break;
    case 3:
        bobs.PrintBob_Displace(bob, target, point.x, point.y);
        break;
    default:
        break;
    }
}

void CParticleSystem::Save(NJ7Logic::CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    // The emitters are written as their raw memory, so the layout of SParticleEmitter is the save
    // format; changing it calls for a new chunk version.
    stream.WriteBytes(m_emitters, int(sizeof m_emitters));
    stream.WriteInt(m_highestEmitter);
    stream.EndChunk();
}

void CParticleSystem::Load(NJ7Logic::CChunkStream& stream)
{
    // Comes first, so a chunk that is skipped leaves an empty system and not the emitters of the
    // game before.
    Reset();
    constexpr uint32_t kPayload = uint32_t(sizeof m_emitters) + 4;
    // Another version, or a payload of another size, is passed over whole: never half read.
    if (stream.GetVersion() != kChunkVersion || stream.GetLength() != kPayload)
    {
        stream.SkipChunk();
        return;
    }
    // Taken before reading, so that the stream can be set to the end of the payload even after a
    // failed read.
    const int64_t end = stream.GetPayloadEnd();
    stream.ReadBytes(m_emitters, int(sizeof m_emitters));
    m_highestEmitter = stream.ReadInt();
    // A damaged count never reaches past the slots.
    if (m_highestEmitter < 0 || m_highestEmitter > kEmitters || stream.IsDamaged())
        Reset();
    if (end >= 0)
        stream.SeekTo(int(end));
}

} // namespace NJ7Engine
