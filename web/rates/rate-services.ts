// Where the live rates come from. The base addresses are settings of the build, kept in
// config/services.json, which the host's build reads too: the host lets the page connect to
// exactly these origins, so the page must never call any other.

import services from "../../config/services.json";

/** The base addresses of the two rate services, without a trailing "/". */
export interface RateServiceEndpoints {
  /** Gold and silver spot prices: `<base>/price/XAU` and `<base>/price/XAG`. */
  spotPrice: string;
  /** Currency rates per US dollar: `<base>/v6/latest/USD`. */
  exchangeRate: string;
}

function baseAddress(url: string): string {
  return url.replace(/\/+$/, "");
}

export const SPOT_PRICE_SERVICE_URL = baseAddress(services.spotPriceServiceUrl);
export const EXCHANGE_RATE_SERVICE_URL = baseAddress(services.exchangeRateServiceUrl);

export const RATE_SERVICE_ENDPOINTS: Readonly<RateServiceEndpoints> = Object.freeze({
  spotPrice: SPOT_PRICE_SERVICE_URL,
  exchangeRate: EXCHANGE_RATE_SERVICE_URL,
});

/** The three addresses one live fetch asks. */
export function rateRequestUrls(endpoints: RateServiceEndpoints): {
  gold: string;
  silver: string;
  exchange: string;
} {
  const spot = baseAddress(endpoints.spotPrice);
  return {
    gold: `${spot}/price/XAU`,
    silver: `${spot}/price/XAG`,
    exchange: `${baseAddress(endpoints.exchangeRate)}/v6/latest/USD`,
  };
}
