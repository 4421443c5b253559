// A player that wins the game from a new one, using only what the page shows and lets a
// player do: the panel's figures, the texts of the roster's rows, the shop's offers, and
// the commands (Select the poorest, a range of rows, play, rest, buy, a weight, a
// setting). It never sees a hidden opponent's points; Investigate Players shows them.
//
// It climbs run by run as a patient player would: the weakest known opponents first,
// under the heaviest weight that still wins (a win adds the shoes' bonus times the
// weight to the stored strength), better shoes, AutoRest and heavier weights as money
// allows, and a loss on purpose when nothing within reach is left. Once its strength is
// at the top (more than the strongest opponent's points) with AutoRest paying for a rest
// after every win, it takes its weight off and plays every remaining opponent at once.
//
// `ui` is what the strategy sees and does (see winner.test.mjs for the page's):
//   panel()                 { point, max, wins, money, shoes, sponsor, weights[], weight, autoRest{checked,enabled} }
//   sortByPointsAscending()
//   selectPoorest()         the row it focused, or -1 when it found none
//   rows(from, count)       [{ result, points }] (points -1 for "unknown")
//   rowCount()
//   extendSelectionTo(row)  Shift+click: the rows from the poorest to `row`
//   selectAll()
//   play()                  the message it ended with (answered), or null
//   rest(), buy(item), wear(weight), autoRest(on)
export const ShoesNames = [
  "Worst shoes (+1 Per Win)",
  "Worse shoes (+5 Per Win)",
  "Bad shoes (+25 Per Win)",
  "Normal shoes (+125 Per Win)",
  "Good shoes (+625 Per Win)",
  "Better shoes (+3,125 Per Win)",
  "Best shoes (+15,625 Per Win)",
];
const ShoesPrices = [0, 100, 1000, 10000, 100000, 1000000, 10000000];
const ShoesBonus = [1, 5, 25, 125, 625, 3125, 15625];
const WeightNames = [
  "None",
  "x2 weight",
  "x4 weight",
  "x8 weight",
  "x16 weight",
  "x32 weight",
  "x64 weight",
  "x128 weight",
  "x256 weight",
];
const WeightPrices = [0, 5, 50, 500, 5000, 50000, 500000, 5000000, 50000000];
const AutoRestPrice = 30000;
const InvestigationPrice = 300000;
const RestPrice = 50;
const Top = 2000000001; // the strength's ceiling: above every opponent
const Strongest = 2000000000;
const Reserve = 5000;
const factor = (weight) => 2 ** WeightNames.indexOf(weight);
const income = (sponsor) => {
  const m = /\(([\d,]+) \$ Per Win\)/.exec(sponsor);
  return m ? Number(m[1].replace(/,/g, "")) : 0;
};

export async function playToTheTop(ui, { limit = 20000, log = () => undefined } = {}) {
  let commands = 0;
  let runs = 1;
  let investigatedAt = 0; // the stored strength of the last investigation
  let sortedAfter = -1; // the investigation the sort follows
  const count = await ui.rowCount();

  for (; commands < limit; ) {
    let s = await ui.panel();
    // --- The shop, with money to spare for rests.
    const shoes = ShoesNames.indexOf(s.shoes);
    const buy = async (item, price) => {
      if (s.money < price + Reserve) return false;
      await ui.buy(item);
      commands++;
      s = await ui.panel();
      return true;
    };
    if (shoes + 1 < ShoesNames.length) await buy(ShoesNames[shoes + 1], ShoesPrices[shoes + 1]);
    if (!s.autoRest.enabled) await buy("AutoRest", AutoRestPrice);
    if (s.autoRest.enabled && !s.autoRest.checked) {
      await ui.autoRest(true);
      commands++;
      s = await ui.panel();
    }
    const nextWeight = WeightNames.findIndex((w) => !s.weights.includes(w));
    if (nextWeight > 0) await buy(WeightNames[nextWeight], WeightPrices[nextWeight]);
    let stored = s.max * factor(s.weight);
    // Investigating again pays once the strength has grown well past the last time.
    if (stored > 2 * investigatedAt && s.money >= InvestigationPrice + 10 * Reserve) {
      if (await buy("Investigate Players", InvestigationPrice)) investigatedAt = stored;
    }
    if (sortedAfter !== investigatedAt) {
      await ui.sortByPointsAscending();
      commands++;
      sortedAfter = investigatedAt;
    }

    // --- At the top, resting after every win: everyone left is beaten, hidden or not.
    if (
      stored >= Top - factor(s.weight) + 1 &&
      s.autoRest.checked &&
      income(s.sponsor) >= 2 * RestPrice &&
      s.money >= RestPrice
    ) {
      if (s.weight !== "None") {
        await ui.wear("None");
        commands++;
      }
      await ui.rest();
      await ui.selectAll();
      const message = await ui.play();
      commands += 3;
      return { message, commands, runs };
    }

    // --- The weakest known opponent not beaten yet.
    const first = await ui.selectPoorest();
    commands++;
    if (first < 0) {
      // Everyone known is beaten: an investigation shows more; without the money for
      // one, everyone left is played at once, and the first too strong ends the run.
      if (s.money >= InvestigationPrice && stored > investigatedAt) {
        await ui.buy("Investigate Players");
        investigatedAt = stored;
        commands++;
        continue;
      }
      await wear(1);
      await ui.selectAll();
      const message = await ui.play();
      commands += 2;
      if (message) return { message, commands, runs };
      runs++;
      log(`played everyone left: run ${runs} starts with ${JSON.stringify(await ui.panel())}`);
      continue;
    }
    const [poorest] = await ui.rows(first, 1);
    const q = poorest.points;
    // The heaviest weight under which the strength still beats q.
    const owned = s.weights.map(factor).sort((a, b) => b - a);
    let f = owned.find((k) => Math.floor(stored / k) > q);
    if (f === undefined) {
      await loseOnPurpose(first);
      continue;
    }
    const pointStored = s.point * factor(s.weight);
    if (Math.floor(pointStored / f) <= q) {
      if (s.money >= RestPrice) {
        await wear(f);
        await ui.rest();
        commands++;
        continue;
      }
      f = owned.find((k) => Math.floor(pointStored / k) > q);
      if (f === undefined) {
        await loseOnPurpose(first);
        continue;
      }
    }
    await wear(f);
    s = await ui.panel();

    // --- A batch: the next opponents up, as many as are surely won with the rests the
    // money pays for; a batch ends where the next sponsor begins (the income of a
    // command is the sponsor's it started with, unless a rest brings it up to date).
    let most = 2000;
    for (const tier of [10, 50, 100, 1000, 5000]) {
      if (s.wins < tier) {
        most = Math.min(most, tier - s.wins);
        break;
      }
    }
    const max = s.max;
    let p = s.point;
    let money = s.money;
    const pay = income(s.sponsor);
    let last = first;
    let taken = 0;
    const autoRest = s.autoRest.checked;
    for (let at = first; at < count && taken < most; ) {
      const chunk = await ui.rows(at, Math.min(200, count - at));
      let stop = false;
      for (const row of chunk) {
        if (row.result === "None") {
          if (row.points < 0 || row.points >= p) {
            stop = true;
            break;
          }
          p -= row.points;
          money += pay;
          taken++;
          if (autoRest && money >= RestPrice && p < max) {
            p = max;
            money -= RestPrice;
          }
        }
        last = at + chunk.indexOf(row);
        if (taken >= most) break;
      }
      if (stop) break;
      at += chunk.length;
    }
    if (last > first) await ui.extendSelectionTo(last);
    const message = await ui.play();
    commands++;
    if (message) return { message, commands, runs };
    log(`run ${runs}: ${taken} from row ${first} under x${f}: ${JSON.stringify(await ui.panel())}`);
  }
  throw new Error(`no No.1 after ${commands} commands`);

  async function wear(f) {
    const name = WeightNames[Math.log2(f)];
    if ((await ui.panel()).weight !== name) {
      await ui.wear(name);
      commands++;
    }
  }

  // Plays `row` (selected: the weakest known, out of reach) under no weight: a loss or
  // a draw, and the next run starts.
  async function loseOnPurpose(row) {
    await wear(1);
    await ui.play();
    commands++;
    runs++;
    log(`lost against row ${row} on purpose: run ${runs} starts with ${JSON.stringify(await ui.panel())}`);
  }
}
